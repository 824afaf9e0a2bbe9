/// The banner at the top of a terminal window that asks whether remote programs may write the
/// local clipboard: a copy icon, the tip, and two buttons labelled for the request ("Decline" and
/// "Enable" for a stored answer, "Dismiss" and "Copy to clipboard" for a one-time copy), which
/// work only while the window's coordinator lets them. It stays until its request is settled or
/// the window closes it. A child of the window; GUI thread.
#pragma once

#include <functional>

#include <QFrame>

class QLabel;
class QPushButton;
struct Theme;
class TerminalClipboardConsent;

class TerminalClipboardBanner : public QFrame
{
    Q_OBJECT

public:
    using Translate = std::function<QString(const QString &key)>;

    /// Shows a banner over `window` for the consent's current request and gives the consent
    /// its closer. However the banner goes, the consent hears of it.
    static TerminalClipboardBanner *show(
        QWidget *window, TerminalClipboardConsent &consent, Translate translate);

    TerminalClipboardBanner(
        TerminalClipboardConsent &consent, Translate translate, QWidget *parent = nullptr);

    QPushButton *negativeButton() const { return m_negative; }
    QPushButton *positiveButton() const { return m_positive; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    /// Labels and buttons as the coordinator stands.
    void refresh();
    /// Centred along the top of the window.
    void place();
    void applyTheme();

    TerminalClipboardConsent &m_consent;
    Translate m_translate;
    const Theme *m_theme = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QPushButton *m_negative = nullptr;
    QPushButton *m_positive = nullptr;
};
