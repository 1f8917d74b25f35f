#include "LoopbackHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace LvTest {

namespace LoopbackHttpServerNs {

QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace LoopbackHttpServerNs

LoopbackHttpServer::LoopbackHttpServer()
{
    QObject::connect(&mServer, &QTcpServer::newConnection, [this] { OnNewConnection(); });
    mServer.listen(QHostAddress::LocalHost, 0);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Stalled connections are still open; they must not call back into this
    // object while it goes away.
    mServer.close();
    for (QTcpSocket* socket : mServer.findChildren<QTcpSocket*>()) {
        QObject::disconnect(socket, nullptr, nullptr, nullptr);
        delete socket;
    }
}

QUrl LoopbackHttpServer::Url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path));
}

void LoopbackHttpServer::Serve(const QString& path, const LoopbackResponse& response)
{
    mResponses.insert(path, response);
}

void LoopbackHttpServer::OnNewConnection()
{
    while (QTcpSocket* socket = mServer.nextPendingConnection()) {
        socket->setParent(&mServer);
        QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { OnReadyRead(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, [this, socket] {
            mReceived.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackHttpServer::OnReadyRead(QTcpSocket* socket)
{
    QByteArray& received = mReceived[socket];
    received += socket->readAll();
    const int headerEnd = received.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    // "GET /path HTTP/1.1"
    const QList<QByteArray> requestLine = received.left(received.indexOf("\r\n")).split(' ');
    received.clear();
    const QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine.at(1)) : QString();
    mRequests.append(path);

    LoopbackResponse response;
    response.status = 404;
    response.body = "not here";
    response = mResponses.value(path, response);

    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
        + LoopbackHttpServerNs::ReasonPhrase(response.status) + "\r\n";
    head += "Content-Type: application/octet-stream\r\n";
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Connection: close\r\n";
    if (!response.location.isEmpty())
        head += "Location: " + response.location + "\r\n";
    head += "\r\n";

    if (response.stallAfterBytes >= 0) {
        socket->write(head + response.body.left(response.stallAfterBytes));
        return;
    }
    socket->write(head + response.body);
    socket->disconnectFromHost();
}

} // namespace LvTest
