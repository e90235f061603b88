// One copy of the program per user. The first copy listens on a local
// socket; a later start connects, hands over the desktop's activation token
// and ends. A copy that crashed leaves at most a socket file nobody listens
// on: a start that cannot connect removes it and listens itself.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

namespace qtb {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // `name` is the program's; the socket lives in the user's runtime folder
  // ($XDG_RUNTIME_DIR), else in "<temp>/<name>-<uid>/", a folder made for
  // it; either only when no one else may enter it (a directory of the
  // user's own, mode 0700, no link). Without such a folder this copy runs on
  // its own and listens nowhere. Each side checks that the other is a
  // process of the same user before it hands over or acts.
  explicit SingleInstance(const QString& name);
  ~SingleInstance() override;

  // True when a running copy took the request (this copy should end, exit
  // code 0). Otherwise this copy is now the one that listens.
  bool handOver();

  // Called in the running copy for every later start, with its token
  // (empty when the desktop gave none).
  void onActivate(std::function<void(const QString& token)> f) { activate_ = std::move(f); }

  QString socketPath() const { return path_; }
  // "" when there is no private folder for the socket.
  static QString pathFor(const QString& name);
  // True when the process at the other end of a connected local socket runs
  // as this process's user.
  static bool peerIsUser(qintptr socket);
  // The token the desktop gave this start, if any.
  static QString activationToken();

 private:
  bool tryConnect();
  QString path_;
  QLocalServer* server_ = nullptr;
  std::function<void(const QString&)> activate_;
};

}  // namespace qtb
