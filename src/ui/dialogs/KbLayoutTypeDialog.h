/// The dialog in which the user says whether this keyboard has the ISO layout: two pictures
/// with a radio each, "ISO" and "Not ISO". A choice is stored in the core and read back; only
/// a type the core really kept becomes the selection, so a refused choice leaves the previous
/// one selected. "Close" or Escape closes it. GUI thread.
#pragma once

#include <QString>
#include <QWidget>

class KbLayoutType;
class OverlayDialogManager;
class QAbstractButton;
class QRadioButton;

/// The chooser's body: the two choices side by side, following the stored type.
class KbLayoutTypeChooser : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 200;
    static constexpr int kChoiceWidth = 176;

    explicit KbLayoutTypeChooser(KbLayoutType &layoutType, QWidget *parent = nullptr);

    /// The radio of "ISO" or "Not ISO".
    QRadioButton *radio(const QString &type) const;
    /// The picture button of "ISO" or "Not ISO".
    QAbstractButton *picture(const QString &type) const;

private:
    QWidget *choice(const QString &type);
    void choose(const QString &type);
    /// Shows the stored type as the selection.
    void sync();

    KbLayoutType &m_layoutType;
};

/// Shows the chooser; `localPlatform` is named in the title.
void showKbLayoutTypeChooser(
    OverlayDialogManager &manager, KbLayoutType &layoutType, const QString &localPlatform);
