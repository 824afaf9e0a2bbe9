/// The connect tab of the branded home view: the peer's ID (grouped in threes as it is typed),
/// its password (obscured, with an eye to show it) and the connect button, beside a preview
/// panel from 820 × 320 on, else all in one scrolling column.
#pragma once

#include <QSize>
#include <QWidget>

class QAction;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class ScreenPreview;

class ConnectBody : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSideBySideFrom {820, 320};
    /// The ID needs more digits than this.
    static constexpr int kMinIdDigits = 5;

    explicit ConnectBody(QWidget *parent = nullptr);

    /// Enough digits in the ID and a password that is not only blanks.
    bool ready() const;
    /// Connects when ready: an ID holding more than digits, blanks and a relay marker is refused
    /// with a message under the field; the password goes as typed.
    void submit();
    bool isSideBySide() const { return m_sideBySide; }
    bool isObscured() const { return m_obscured; }

    QLineEdit &idField() const { return *m_id; }
    QLineEdit &passwordField() const { return *m_password; }
    QPushButton &connectButton() const { return *m_connect; }
    /// The message under the ID field; empty while there is none.
    QString idError() const;

Q_SIGNALS:
    void connectRequested(const QString &id, const QString &password);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onIdEdited(const QString &text);
    void setObscured(bool obscured);
    void refresh();
    void arrange(bool sideBySide);

    QLineEdit *m_id;
    QLabel *m_idError;
    QLineEdit *m_password;
    QAction *m_eye;
    QPushButton *m_connect;
    QLabel *m_note;
    QWidget *m_fields;
    ScreenPreview *m_preview;
    QScrollArea *m_scroll;
    bool m_obscured = true;
    bool m_sideBySide = false;
    bool m_arranged = false;
};
