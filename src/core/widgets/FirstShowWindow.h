#pragma once
// A window that sets itself up when it is first shown: FormShow runs once,
// after the base class has shown the window, however often it is shown again.

#include <QShowEvent>

template <class Window>
class TFirstShowWindow : public Window
{
public:
    using Window::Window;

protected:
    // The setup at the first showing.
    virtual void FormShow() = 0;
    // The window has been shown (FormShow has begun).
    bool WasShown() const { return m_shown; }

    void showEvent(QShowEvent *event) override
    {
        Window::showEvent(event);
        if (!m_shown) {
            m_shown = true;
            FormShow();
        }
    }

private:
    bool m_shown = false;
};
