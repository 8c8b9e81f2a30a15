// SPDX-License-Identifier: GPL-3.0-or-later
#include "SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <chrono>

namespace orvane::app {

namespace {

// Protocol: the second start sends one line, "reopen" or "reopen login", optionally followed by
// "token <t>". The first start replies "ok".
const QByteArray reopenMessage = QByteArrayLiteral("reopen\n");
const QByteArray loginMessage = QByteArrayLiteral("reopen login\n");
const QByteArray answer = QByteArrayLiteral("ok\n");
// An Orvane that knows no token reads the first line only and answers all the same.
const QByteArray tokenPrefix = QByteArrayLiteral("token ");
constexpr qint64 longestMessage = 64;
constexpr qint64 longestToken = 255;

} // namespace

// The new-connection signal is wired here, but the server only listens once claim() has made this
// the first instance.
SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent), m_folder(std::move(folder))
{
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultFolder()
{
    // XDG_RUNTIME_DIR is used only if it is an absolute path to an existing directory. Otherwise
    // Qt's runtime location is used.
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return runtime;
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString SingleInstance::socketPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("orvane.socket"));
}

SingleInstance::Role SingleInstance::claim()
{
    m_lock = std::make_unique<QLockFile>(QDir(m_folder).filePath(QStringLiteral("orvane.lock")));
    // A running Orvane's lock never goes stale by age; only a dead owner makes it stale.
    m_lock->setStaleLockTime(0);
    // tryLock(0) does not wait. LockFailedError means a live owner holds the lock. Any other
    // error, such as no permission, means the role cannot be decided.
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError)
            return Role::second;
        return Role::failed;
    }
    // A socket file left behind by a dead owner would make listen() fail, so it is removed first.
    // UserAccessOption limits the socket to the same user.
    QLocalServer::removeServer(socketPath());
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(socketPath()))
        return Role::failed;
    return Role::first;
}

QString SingleInstance::checkedToken(const QByteArray& token)
{
    // A valid token has 1 to 255 characters, each printable ASCII from '!' to '~'. For example, "a
    // b" fails on its space, and bytes above 127 fail as well, being negative or above '~'.
    if (token.isEmpty() || token.size() > longestToken)
        return {};
    for (const char c : token) {
        if (c <= ' ' || c > '~')
            return {};
    }
    return QString::fromLatin1(token);
}

QString SingleInstance::startToken(const QByteArray& activationToken, const QByteArray& startupId)
{
    // The activation token is preferred. The startup id is used only when that token is missing or
    // invalid.
    if (QString token = checkedToken(activationToken); !token.isEmpty())
        return token;
    return checkedToken(startupId);
}

bool SingleInstance::notifyFirst(bool isLoginStart, std::chrono::milliseconds patience,
                                 const QString& activationToken) const
{
    QByteArray message = isLoginStart ? loginMessage : reopenMessage;
    if (const QString token = checkedToken(activationToken.toLatin1()); !token.isEmpty())
        message += tokenPrefix + token.toLatin1() + '\n';
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // do-while makes at least one attempt even when the patience is zero. A failed 500 ms connect
    // is retried every 100 ms until the deadline passes.
    do {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(500)) {
            socket.write(message); // one write: the token line comes with the first
            // Once connected there is no retry: a timeout or any reply other than "ok" gives
            // false.
            if (socket.waitForBytesWritten(1000) && socket.waitForReadyRead(2000))
                return socket.readLine(longestMessage) == answer;
            return false;
        }
        QThread::msleep(100);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

void SingleInstance::onConnection()
{
    // Every pending connection is taken in one pass. Each socket deletes itself when its peer
    // disconnects.
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Until a full line has arrived, the handler waits for more data. More than 64 bytes
            // without a newline closes the connection.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > longestMessage)
                    socket->abort(); // not one of ours
                return;
            }
            const QByteArray message = socket->readLine(longestMessage);
            // An unknown first line is dropped without an answer.
            if (message != reopenMessage && message != loginMessage) {
                socket->abort();
                return;
            }
            QString token;
            // A token line is read only if it has already arrived. A malformed or overlong line
            // leaves the token empty, and the reopen is still answered.
            if (socket->canReadLine()) {
                const QByteArray line = socket->readLine(tokenPrefix.size() + longestToken + 2);
                if (line.startsWith(tokenPrefix) && line.endsWith('\n'))
                    token = checkedToken(line.mid(tokenPrefix.size()).chopped(1));
            }
            // The answer is sent before the signal, so the waiting second start gets "ok" whatever
            // the reopen handler then does.
            socket->write(answer);
            socket->flush();
            Q_EMIT reopened(message == loginMessage, token);
        });
    }
}

} // namespace orvane::app
