/// A horizontal slider of the display menu whose thumb is a rounded box showing the value with
/// its unit ("325%", "100px"), so no floating indicator is needed. The track runs over a fixed
/// number of steps; a press jumps to the pointer and a drag follows it. Used for the custom
/// scale and the edge band.
#pragma once

#include <functional>

#include <QSlider>

class ValueThumbSlider : public QSlider
{
    Q_OBJECT

public:
    /// The thumb box.
    static constexpr int kThumbWidth = 52;
    static constexpr int kThumbHeight = 24;
    static constexpr int kThumbRadius = 4;

    /// `steps` divisions from `minimum` to `maximum`; the thumb shows `unit` after the value,
    /// which `format` computes from the position (0 … 1) when given.
    ValueThumbSlider(double minimum, double maximum, int steps, QString unit,
        std::function<int(double position)> format = {}, QWidget *parent = nullptr);

    /// 0 … 1.
    double position() const;
    void setPosition(double position);
    /// The text in the thumb.
    QString thumbText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    /// The user moved the slider.
    void positionMoved(double position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRectF track() const;
    void moveTo(double x);

    double m_minimum;
    double m_maximum;
    QString m_unit;
    std::function<int(double)> m_format;
    bool m_dragging = false;
};
