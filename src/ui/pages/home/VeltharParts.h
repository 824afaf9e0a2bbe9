/// The small pieces of the branded home view: the status pill, the tab switch, value cards with
/// their pill-shaped text buttons, the waiting notice and the connect tab's preview panel.
#pragma once

#include <chrono>
#include <functional>

#include <QFrame>
#include <QPushButton>

class Clock;
class ColorFade;
class QGraphicsDropShadowEffect;
class QLabel;
class QHBoxLayout;

/// A pill-shaped text button; disabled without an action. "Success" shows it green.
class TextAction : public QPushButton
{
    Q_OBJECT

public:
    TextAction(const QString &objectName, QWidget *parent = nullptr);

    void setAction(const QString &label, std::function<void()> onTap, bool success = false);

private:
    std::function<void()> m_onTap;
};

/// One value card: the label in capitals, the value, and a row of text buttons; a red accent
/// bar along the left edge on request.
class SecretCard : public QFrame
{
    Q_OBJECT

public:
    SecretCard(const QString &label, bool accentBar, bool largeFigures, const QString &name,
        QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString value() const;
    TextAction &copyButton() { return *m_copy; }
    /// A second button right of the copy button.
    TextAction &addExtraAction(const QString &objectName);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_accentBar;
    QLabel *m_value;
    TextAction *m_copy;
    QHBoxLayout *m_actions;
};

/// The two-button switch between the device tab and the connect tab. The chosen button is
/// white, lifted and dark; the other clear and grey; a change fades between them over 200 ms.
class TabSwitch : public QFrame
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kChangeTime {200};

    explicit TabSwitch(Clock &clock, QWidget *parent = nullptr);

    /// 0: the device tab, 1: the connect tab.
    void setCurrent(int index);
    /// The background the button `index` shows now.
    QColor shownBackground(int index) const;

Q_SIGNALS:
    void currentRequested(int index);

private:
    void showLook(int index);

    QPushButton *m_buttons[2];
    ColorFade *m_backgrounds[2];
    ColorFade *m_texts[2];
    QGraphicsDropShadowEffect *m_lifts[2];
};

/// The header's status: a dot and a text, green while a session is open.
class StatusPill : public QFrame
{
    Q_OBJECT

public:
    explicit StatusPill(QWidget *parent = nullptr);

    void setSessionOpen(bool open);
    QString text() const;

private:
    QWidget *m_dot;
    QLabel *m_text;
};

/// The notice under the device tab's cards.
class WaitingStrip : public QFrame
{
    Q_OBJECT

public:
    explicit WaitingStrip(QWidget *parent = nullptr);
};

/// The connect tab's preview panel with its label.
class ScreenPreview : public QWidget
{
    Q_OBJECT

public:
    explicit ScreenPreview(QWidget *parent = nullptr);
};
