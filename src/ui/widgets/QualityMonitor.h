/// The quality monitor over a session page: six rows of the session's connection figures on a
/// translucent dark box, shown while the session's quality model says so. GUI thread.
#pragma once

#include <QFrame>

class QGridLayout;
class QualityMonitorModel;

class QualityMonitor : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 200;
    static inline const QColor kBackground {33, 33, 33, 150};
    static inline const QColor kLabelColor {0xFFD2D2D2};
    static inline const QColor kDelayColor {0xFF4CAF50};

    explicit QualityMonitor(QualityMonitorModel &model, QWidget *parent = nullptr);

private:
    void rebuild();

    QualityMonitorModel &m_model;
    QGridLayout *m_rows;
};
