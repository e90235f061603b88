#include "platform/qt/single_instance.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace qtb {

namespace {
constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 3000;
}  // namespace

QString SingleInstance::pathFor(const QString& name) {
  QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!dir.isEmpty() && QFileInfo(dir).isDir() && QDir::isAbsolutePath(dir))
    return QDir(dir).filePath(name + QStringLiteral(".instance"));
  return QDir(QDir::tempPath()).filePath(name + QStringLiteral("-") + QString::number(getuid()) +
                                         QStringLiteral(".instance"));
}

QString SingleInstance::activationToken() {
  QString t = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
  if (t.isEmpty()) t = qEnvironmentVariable("DESKTOP_STARTUP_ID");
  return t;
}

SingleInstance::SingleInstance(const QString& name) : path_(pathFor(name)) {}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();  // removes the socket file
}

bool SingleInstance::tryConnect() {
  QLocalSocket s;
  s.connectToServer(path_);
  if (!s.waitForConnected(kConnectMs)) return false;
  // One line: the token, so the running copy may take the front.
  QByteArray line = activationToken().toUtf8().replace('\n', ' ') + '\n';
  s.write(line);
  if (!s.waitForBytesWritten(kAnswerMs)) return false;
  // The running copy answers once it has acted; a copy hanging in its
  // start-up still counts as running.
  if (s.waitForReadyRead(kAnswerMs)) s.readAll();
  s.disconnectFromServer();
  return true;
}

bool SingleInstance::handOver() {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (tryConnect()) return true;
    // Nobody listens: whatever is at the path is a crashed copy's leftover.
    QLocalServer::removeServer(path_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (server_->listen(path_)) break;
    // Another copy started in the same moment and won: ask it instead.
    delete server_;
    server_ = nullptr;
  }
  if (!server_) return false;  // neither worked: run anyway rather than not at all
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* c = server_->nextPendingConnection()) {
      connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
      connect(c, &QLocalSocket::readyRead, this, [this, c] {
        if (!c->canReadLine()) return;
        QString token = QString::fromUtf8(c->readLine()).trimmed();
        if (activate_) activate_(token);
        c->write("OK\n");
        c->flush();
      });
    }
  });
  return false;
}

}  // namespace qtb
