/// The quality overlay of a session page: the connection figures of its QualityMonitorModel in a
/// dark translucent box at the top right of the picture, while the model says it is shown.
/// Lets the pointer through to the picture. Owned by the image view it lies on. GUI thread.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QualityMonitorModel;
struct QualityMonitorData;

class QualityMonitor : public QWidget
{
    Q_OBJECT

public:
    struct Row {
        QString label;
        QString value;
        bool highlighted = false; ///< drawn in green (the delay)
    };
    /// The rows shown for `data`, "-" for a figure the core has not reported.
    static QList<Row> rows(const QualityMonitorData &data);

    static constexpr int kMaxWidth = 200;
    static constexpr int kPadding = 8;
    static constexpr int kMargin = 10; ///< from the parent's top and right edges

    QualityMonitor(QualityMonitorModel &model, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void place();

    QPointer<QualityMonitorModel> m_model;
    QList<Row> m_rows;
};
