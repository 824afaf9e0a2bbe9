/// The "Resolution" submenu's state for one session: which entries it offers (the display's
/// original size, this machine's size, a custom size on virtual displays, the sizes the peer
/// supports), which one is selected, and the change request to the core, after which the
/// window is fitted to the new size when that is allowed. Made by the display menu each time it
/// builds; the remembered choice lives in StateGlobal until the next peer information. GUI
/// thread.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

class FFI;
class ScreenAdjustor;

class ResolutionsMenu : public QObject
{
    Q_OBJECT

public:
    /// How long the peer gets to reach a requested size before the window is fitted to it.
    static constexpr std::chrono::milliseconds kFitDelay {3000};
    static inline const QString kCustom = QStringLiteral("custom");

    /// What the submenu shows, read fresh on every build.
    struct Entries {
        bool visible = false;
        /// The display's own size, when it runs at another one the peer supports.
        std::optional<QSize> original;
        /// This machine's size (0 × 0 while unknown), when the peer does not already fit it.
        std::optional<QSize> fitLocal;
        /// The custom row, on virtual displays; its fields start with the display's size.
        bool custom = false;
        QSize customStart;
        /// The peer's sizes as "<w>x<h>", in the peer's order.
        QStringList sizes;
        /// "custom" or the size text of the selected entry.
        QString groupValue;

        bool divider() const { return original || fitLocal || custom; }
    };

    /// `localScreenSize` answers the size of the screen that holds the window; it is asked on
    /// Wayland, where the core cannot tell the main display.
    ResolutionsMenu(FFI &ffi, const QString &peerId, ScreenAdjustor *adjustor,
        std::function<std::optional<QSize>()> localScreenSize = {}, QObject *parent = nullptr);

    /// Reads this machine's size, then the entries. NB: the size is read here, on every build,
    /// so "fit local" can show on the first opening.
    Entries build();
    std::optional<QSize> localResolution() const { return m_localResolution; }

    /// A radio entry was chosen: "custom" (the size in the two fields) or a size text. The
    /// choice is remembered even when nothing is sent.
    QFuture<void> onChanged(const std::optional<QString> &value, const QString &customWidth = {},
        const QString &customHeight = {});
    /// The "original" entry.
    QFuture<void> chooseOriginal();
    /// The "fit local" entry: the best fit for this machine's size, when there is one.
    QFuture<void> chooseFitLocal();
    /// Asks the peer for `size` on the shown display; 3 s later fits the window when the peer
    /// reached it, the window holds one tab, is not in full screen and is not maximized.
    QFuture<void> changeResolution(QSize size);

Q_SIGNALS:
    /// A custom size was refused; nothing was sent.
    void refused(const QString &message);

private:
    void readLocalResolution();
    /// The shown display's rectangle with its size divided by the display's scale.
    std::optional<QSize> scaledSize() const;
    std::optional<QSize> bestFit() const;
    bool fitsLocal() const;
    QString groupValue() const;
    void fitAfterChange(QSize requested);

    QPointer<FFI> m_ffi;
    QString m_peerId;
    QPointer<ScreenAdjustor> m_adjustor;
    std::function<std::optional<QSize>()> m_localScreenSize;
    std::optional<QSize> m_localResolution;
};
