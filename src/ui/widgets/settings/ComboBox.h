/// A bordered drop-down of shown values that stand for keys: it opens on `initialKey` (the
/// first entry when that key is not there) and reports the key of each entry the user picks
/// that is not the one shown. Disabled, it has a grey border and does not open. GUI thread.
#pragma once

#include <functional>

#include <QFrame>
#include <QStringList>

class QComboBox;

class ComboBox : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kHeight = 42;

    ComboBox(QStringList keys, const QStringList &values, const QString &initialKey,
        std::function<void(const QString &key)> onChanged, bool enabled = true,
        QWidget *parent = nullptr);

    QString currentKey() const;
    QString currentValue() const;
    QComboBox *dropDown() const { return m_box; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyLook();
    void onChosen(int index);

    QStringList m_keys;
    std::function<void(const QString &)> m_onChanged;
    QComboBox *m_box;
    int m_current = 0;
};
