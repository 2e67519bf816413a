#pragma once

#include "OpenSslHandles.h"

#include "platform/core/Error.h"

#include <QByteArray>
#include <QByteArrayView>

namespace tt::crypt {

// AES-128 in CBC mode with blank padding, the cipher of the ".EF" exchange format:
// encryption pads the plain text with blanks (0x20) to a whole 16-byte block and adds
// nothing when its length is already a multiple of 16; decryption removes trailing blanks
// from the last block. (So a plain text that itself ends in blanks comes back without them;
// the peer's format has no way to tell.)
//
// Streaming: feed any number of pieces to update() and call finish() once. Each call
// returns the output that is ready; decryption holds back the last block until finish().
class BlankPaddedAesCbc
{
public:
    enum class Direction { Encrypt, Decrypt };
    static constexpr int kBlockSize = 16;
    static constexpr int kKeySize = 16;

    // Fails on a key or initialisation vector that is not 16 bytes.
    static Result<BlankPaddedAesCbc> create(Direction direction, QByteArrayView key, QByteArrayView iv);

    Result<QByteArray> update(QByteArrayView input);
    // Decryption fails when the cipher text is not a whole number of blocks.
    Result<QByteArray> finish();

    // Whole texts at once.
    static Result<QByteArray> encrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView plain);
    static Result<QByteArray> decrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView cipher);

private:
    BlankPaddedAesCbc(CipherCtx ctx, Direction direction);
    Result<QByteArray> run(QByteArrayView input);

    CipherCtx m_ctx;
    Direction m_direction;
    qint64 m_inputLength = 0;
    QByteArray m_heldBack; // decryption: the latest block, which may carry padding
    bool m_finished = false;
};

} // namespace tt::crypt
