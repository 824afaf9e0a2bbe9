/// The device tab of the branded home view: this machine's ID and password cards with their copy
/// buttons and the password's show/hide toggle, and the waiting notice. The cards stand side by
/// side from 760 of width on, else one above the other.
#pragma once

#include <QWidget>

class QBoxLayout;
class SecretCard;
class TextAction;
struct HomeValues;

class DeviceBody : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSideBySideWidth = 760;

    explicit DeviceBody(QWidget *parent = nullptr);

    /// Shows the values; `copied` is the card ("id" or "password") showing its confirmation.
    void showValues(const HomeValues &values, bool showPassword, const QString &copied);
    bool isSideBySide() const { return m_sideBySide; }

Q_SIGNALS:
    void copyIdRequested();
    void copyPasswordRequested();
    void togglePasswordRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(bool sideBySide);

    SecretCard *m_idCard;
    SecretCard *m_passwordCard;
    TextAction *m_toggle;
    QBoxLayout *m_cards;
    QBoxLayout *m_column;
    bool m_sideBySide = true;
};
