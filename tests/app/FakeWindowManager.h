/// A window's frame control that only records: frame, states and how often it was centred.
#pragma once

#include <optional>

#include "platform/WindowManager.h"

// Answers each query from the field that the matching setter wrote, so a test can drive code
// against the WindowManager interface and read the result back at once. States don't affect one
// another except in restore(), which clears two together. Calls without a matching query leave
// their trace in the two public members or none at all.
class FakeWindowManager : public WindowManager
{
public:
    // center() leaves the frame where it is, so this count is its only trace.
    int centred = 0;
    // Stays empty until setSizeAndAlignment() runs, then holds the last alignment asked for.
    std::optional<Alignment> aligned;

    // Ignores the options and calls back before returning, so callers need no event loop.
    void waitUntilReadyToShow(const Options &, std::function<void()> onReady) override
    {
        // Calling an empty std::function would throw std::bad_function_call.
        if (onReady)
            onReady();
    }
    void show() override { m_visible = true; }
    void hide() override { m_visible = false; }
    void focus() override { m_focused = true; }
    void minimize() override { m_minimized = true; }
    void maximize() override { m_maximized = true; }
    // Full screen is left as it was.
    void restore() override
    {
        m_minimized = false;
        m_maximized = false;
    }
    void setFullScreen(bool fullScreen) override { m_fullScreen = fullScreen; }
    void setOpacity(double opacity) override { m_opacity = opacity; }
    void setTitle(const QString &title) override { m_title = title; }
    void setAlwaysOnTop(bool onTop) override { m_onTop = onTop; }
    void setResizable(bool resizable) override { m_resizable = resizable; }
    void setTitleBarStyle(TitleBarStyle style) override { m_style = style; }
    void setBackgroundColor(const QColor &) override { }
    void setPreventClose(bool) override { }
    void setFrame(const QRect &frame) override { m_frame = frame; }
    void center() override { ++centred; }
    void setSizeAndAlignment(const QSize &size, Alignment alignment) override
    {
        // QRect::setSize keeps the top-left corner: 300x200 on the initial frame gives
        // 0,0,300,200.
        m_frame.setSize(size);
        aligned = alignment;
    }
    void close() override { m_visible = false; }

    double opacity() const override { return m_opacity; }
    QString title() const override { return m_title; }
    QRect frame() const override { return m_frame; }
    bool isVisible() const override { return m_visible; }
    bool isMinimized() const override { return m_minimized; }
    bool isMaximized() const override { return m_maximized; }
    bool isFullScreen() const override { return m_fullScreen; }
    bool isAlwaysOnTop() const override { return m_onTop; }
    bool isResizable() const override { return m_resizable; }
    bool isFocused() const override { return m_focused; }
    TitleBarStyle titleBarStyle() const override { return m_style; }

private:
    QRect m_frame {0, 0, 1280, 720};
    double m_opacity = 1.0;
    QString m_title;
    bool m_visible = false;
    bool m_focused = false;
    bool m_minimized = false;
    bool m_maximized = false;
    bool m_fullScreen = false;
    bool m_onTop = false;
    bool m_resizable = true;
    TitleBarStyle m_style = TitleBarStyle::Normal;
};
