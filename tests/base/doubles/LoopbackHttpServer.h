#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace LvTest {

// What the loopback server answers for one path.
struct LoopbackResponse
{
    int status = 200;
    QByteArray body;
    // Sent as the Location header when not empty (redirects).
    QByteArray location;
    // When not negative: the headers announce the whole body, but only this
    // many bytes are sent and the connection then stays silent.
    int stallAfterBytes = -1;
};

// A minimal HTTP/1.1 server on 127.0.0.1 for network tests, run by the test
// thread's event loop. Paths not set up answer 404. Never reachable from
// outside the machine.
class LoopbackHttpServer
{
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool IsListening() const { return mServer.isListening(); }
    quint16 Port() const { return mServer.serverPort(); }

    // "http://127.0.0.1:<port>" followed by the path (which starts with "/").
    QUrl Url(const QString& path) const;

    void Serve(const QString& path, const LoopbackResponse& response);

    // The paths requested so far, in order of arrival.
    QStringList Requests() const { return mRequests; }
    int RequestCount(const QString& path) const { return mRequests.count(path); }

private:
    void OnNewConnection();
    void OnReadyRead(QTcpSocket* socket);

    QTcpServer mServer;
    QHash<QString, LoopbackResponse> mResponses;
    QHash<QTcpSocket*, QByteArray> mReceived;
    QStringList mRequests;
};

} // namespace LvTest
