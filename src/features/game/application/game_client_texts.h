#pragma once

// Texts that more than one source file of GameClient sets as the last message.

#include <QString>

namespace gameclient {

// The socket closed or failed; also the server's end of a session without a message.
inline QString disconnectedMessage()
{
    return QString::fromUtf16(u"サーバーとの通信が切断されました");
}

}  // namespace gameclient
