// The host channel on this machine: "bumpMouse" moves the pointer through Qt.

#include <QCursor>
#include <QGuiApplication>

#include "platform/HostChannel.h"

using namespace Qt::StringLiterals;

namespace {

class PointerHostChannel : public HostChannel
{
public:
    QFuture<QVariant> invoke(const QString &method, const QVariantMap &arguments) override
    {
        // An unknown method is answered with a null QVariant rather than false, so the caller can
        // tell it from a bumpMouse that failed.
        if (method != "bumpMouse"_L1)
            return QtFuture::makeReadyFuture(QVariant());
        bool okX = false;
        bool okY = false;
        const int dx = arguments.value(u"dx"_s).toInt(&okX);
        const int dy = arguments.value(u"dy"_s).toInt(&okY);
        if (!okX || !okY || !QGuiApplication::primaryScreen())
            return QtFuture::makeReadyFuture(QVariant(false));
        // The arguments are offsets: with the pointer at (100, 50), dx 5 and dy -3 move it to
        // (105, 47).
        QCursor::setPos(QCursor::pos() + QPoint(dx, dy));
        return QtFuture::makeReadyFuture(QVariant(true));
    }
};

} // namespace

std::unique_ptr<HostChannel> HostChannel::create()
{
    return std::make_unique<PointerHostChannel>();
}
