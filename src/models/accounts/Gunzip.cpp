/*
 * Inflates a whole gzip body in memory, 64 KiB at a time, and gives up once the output passes the
 * HTTP helper's body limit.
 */
#include "Gunzip.h"

#include <stdexcept>
#include <zlib.h>

#include "models/accounts/HttpHelper.h"

QByteArray gunzip(const QByteArray &packed)
{
    z_stream stream {};
    // 16 + MAX_WBITS: a gzip header and trailer around the deflate data.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        throw std::runtime_error("cannot unpack the answer");
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    QByteArray plain;
    char chunk[64 * 1024];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        plain.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
        // Checked after each chunk, so the output overshoots the limit by at most one chunk.
        if (plain.size() > HttpHelper::kMaxBodyBytes) {
            status = Z_MEM_ERROR;
            break;
        }
    }
    inflateEnd(&stream);
    // Input that ends early or is empty leaves Z_BUF_ERROR here; only a stream read to its trailer
    // passes.
    if (status != Z_STREAM_END)
        throw std::runtime_error("the compressed answer is broken");
    return plain;
}
