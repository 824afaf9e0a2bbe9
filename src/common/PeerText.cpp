/*
 * Shortens a text at whichever limit it meets first, characters or lines.
 */
#include "PeerText.h"

using namespace Qt::StringLiterals;

QString boundedPeerText(const QString &text, PeerTextLimit limit)
{
    qsizetype cut = std::min(text.size(), limit.characters);
    qsizetype lines = 1;
    for (qsizetype i = 0; i < cut; ++i) {
        if (text[i] == u'\n' && ++lines > limit.lines) {
            cut = i;
            break;
        }
    }
    if (cut == text.size())
        return text;
    // Never half a surrogate pair.
    if (cut > 0 && text[cut - 1].isHighSurrogate())
        --cut;
    return text.left(cut) + u"\n… (%1 more characters not shown)"_s.arg(text.size() - cut);
}
