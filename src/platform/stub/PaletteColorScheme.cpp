/*
 * Tells dark from light by the application palette, unless VELTHAR_COLOR_SCHEME forces one, and
 * emits changed() only when the answer flips.
 */
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

#include "platform/ColorScheme.h"

namespace {

class PaletteColorScheme : public ColorScheme
{
public:
    PaletteColorScheme()
        : m_dark(read())
    {
        // Without an application object there is no filter, and the first reading stays.
        if (QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(this);
    }

    bool isDark() const override { return m_dark; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application object sees other objects' events too, hence the check of
        // `watched`.
        if (watched == QCoreApplication::instance()
            && (event->type() == QEvent::ApplicationPaletteChange
                || event->type() == QEvent::ThemeChange)) {
            const bool dark = read();
            if (dark != m_dark) {
                m_dark = dark;
                Q_EMIT changed(dark);
            }
        }
        return false;
    }

private:
    static bool read()
    {
        const QByteArray forced = qgetenv("VELTHAR_COLOR_SCHEME");
        if (forced == "dark")
            return true;
        if (forced == "light")
            return false;
        // Lightness runs from 0 to 255: a window colour of 240 is light, 40 is dark.
        return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    }

    bool m_dark;
};

} // namespace

std::unique_ptr<ColorScheme> ColorScheme::create()
{
    return std::make_unique<PaletteColorScheme>();
}
