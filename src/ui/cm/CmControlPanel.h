/// The control panel at the bottom of one client's card in the connection-manager window: the
/// rows of buttons its model chooses (accept, elevate, voice call, switch sides, disconnect,
/// close) and the audio-input menu. Draws its model; clicks and presses go to the model. GUI
/// thread.
#pragma once

#include <QWidget>

class CmControlPanelModel;
class ModelContext;
class QVBoxLayout;

class CmControlPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kButtonHeight = 28;
    static constexpr int kMenuTextWidth = 220;

    CmControlPanel(ModelContext &context, CmControlPanelModel &model, QWidget *parent = nullptr);

private:
    void rebuild();
    void showAudioInputMenu(QPoint at, const QStringList &devices, const QString &current);

    ModelContext &m_context;
    CmControlPanelModel &m_model;
    QVBoxLayout *m_rows;
    /// The buttons shown now, as text; a notification that changes none keeps them.
    QString m_shown;
};
