#include "platform/qt/single_instance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace qtb {

namespace {
constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 3000;

// A folder only this user can enter: a real directory (no link), owned by
// the user, with no rights for anyone else. Another user could otherwise
// put a socket there first and take the activation token.
bool privateFolder(const QString& path) {
  struct stat st {};
  QByteArray p = QFile::encodeName(path);
  if (::lstat(p.constData(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// The folder for the socket: the user's runtime folder when it is private,
// else a private folder of the user's own in the temporary folder, made when
// missing. Empty when neither can be had.
QString socketFolder(const QString& name) {
  QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && privateFolder(runtime)) return runtime;
  QString own = QDir(QDir::tempPath()).filePath(name + QStringLiteral("-") + QString::number(::getuid()));
  ::mkdir(QFile::encodeName(own).constData(), 0700);  // fails harmlessly when it is there
  return privateFolder(own) ? own : QString();
}
}  // namespace

QString SingleInstance::pathFor(const QString& name) {
  QString folder = socketFolder(name);
  return folder.isEmpty() ? QString() : QDir(folder).filePath(name + QStringLiteral(".instance"));
}

bool SingleInstance::peerIsUser(qintptr socket) {
  struct ucred peer {};
  socklen_t size = sizeof peer;
  if (::getsockopt(static_cast<int>(socket), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
  return peer.uid == ::getuid();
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
  // Only a copy of this user's gets the token.
  if (!peerIsUser(s.socketDescriptor())) return false;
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
  // No private place for the socket: run as a copy of its own, listening nowhere.
  if (path_.isEmpty()) return false;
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
      if (!peerIsUser(c->socketDescriptor())) {
        c->abort();
        c->deleteLater();
        continue;
      }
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
