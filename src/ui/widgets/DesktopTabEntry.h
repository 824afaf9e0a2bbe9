/// One tab of the strip: its background (and the selected tab's bottom border), an optional
/// icon, the caption cut with an ellipsis, the close mark shown while the pointer is over a
/// closable tab, and the divider to the next tab. It reports clicks, close clicks and secondary
/// presses by its key; the strip acts on them. Keeps its hover state while other tabs come and go.
#pragma once

#include <QIcon>
#include <QWidget>

#include "models/window/DesktopTabController.h"
#include "ui/widgets/DesktopTabOptions.h"

class DesktopTabEntry : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDefaultMaxLabelWidth = 200;
    static constexpr int kIconSize = 18;
    static constexpr int kCloseSize = 18;
    static constexpr QRgb kMainSelectedIconColor = 0xFFDC2626;
    static constexpr QRgb kMainIconColor = 0xFF8B949E;
    static constexpr QRgb kMainSelectedTextColor = 0xFF14171C;
    static constexpr QRgb kMainTextColor = 0xFF5C6770;

    /// `caption` as shown (translated for the main kind by the caller).
    DesktopTabEntry(const TabInfo &tab, DesktopTabType kind, const QString &caption,
        const DesktopTabOptions &options, QWidget *parent = nullptr);

    const QString &key() const { return m_key; }
    /// Whether this tab and its right neighbour are selected (they decide the divider).
    void setSelection(bool selected, bool nextSelected);
    bool isSelected() const { return m_selected; }
    void setCaption(const QString &caption);
    QString caption() const;
    bool hovered() const { return m_hovered; }
    /// Whether the divider after the tab is drawn.
    bool showsDivider() const { return !m_selected && !m_nextSelected; }
    /// Whether the close mark is drawn now.
    bool showsCloseMark() const { return m_hovered && m_closable; }
    QColor background() const;

Q_SIGNALS:
    void tapped(const QString &key);
    void closeClicked(const QString &key);
    /// A press of the secondary button alone, at a global position.
    void menuRequested(const QString &key, const QPoint &global);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    class Caption;
    class CloseMark;
    class IconView;

    void restyle();

    QString m_key;
    DesktopTabType m_kind;
    bool m_closable;
    DesktopTabOptions m_options;
    IconView *m_icon = nullptr;
    Caption *m_caption;
    CloseMark *m_close;
    bool m_selected = false;
    bool m_nextSelected = false;
    bool m_hovered = false;
    bool m_pressed = false;
};
