// tessera-view --show: the view window and its scroll bars in a live window
// on the desktop. The user's keys, wheel, clicks, drags and resizing become
// the messages a Win32 host sends (docs/viewer.md lists them); after each
// round of them the view window paints, and the window shows the frame's
// pixels as the simulated screen holds them.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tools/view/options.h"
#include "tools/view/session.h"
#include "tools/view/show_input.h"
#include "tools/view/show_prompt.h"
#include "tools/view/show_screen.h"

namespace view {

class LiveWindow {
public:
    // Opens the window, reads the image and opens the view. Throws a Failure
    // when there is no display, or the image cannot be shown.
    explicit LiveWindow(const Options& options);
    ~LiveWindow();
    LiveWindow(const LiveWindow&) = delete;
    LiveWindow& operator=(const LiveWindow&) = delete;

    // Takes every queued event, reads on while the file arrives, and shows
    // the frame after the view window has painted. With `wait`, first waits
    // for an event when there is nothing else to do. False once the user
    // has ended the run.
    bool Pump(bool wait);
    // Closes the view and reports what the machine saw of the engine; throws
    // when the engine bailed out in this run.
    void Finish();

    sim::Image Shown() const { return screen_.Shown(); }
    Session& Current() { return *session_; }
    Screen& Window() { return screen_; }

private:
    host::ViewHost& Host() { return *session_->viewHost; }
    void Start();
    void EndCurrent();
    void ReadSome();
    void Arrived();
    void FollowWindowSize();
    void Act(const Action& action);
    void Mouse(const action::Mouse& mouse);
    void Turn(int quarterTurns);
    void Print();
    void SwitchDevice();
    void OpenImage(const std::string& path);
    std::string Title() const;

    Options options_;  // the run's, with the image and device now shown
    Screen screen_;
    std::unique_ptr<Session> session_;
    bool arriving_ = false;      // the file is still being read
    bool firstArrival_ = true;   // the command line's steps are still to come
    int keptRotation_ = 0;       // a reopened view turns back to it
    HWND capturedBar_ = nullptr; // the scroll bar the button went down on
    PathPrompt prompt_;
    bool changed_ = true;        // the window is to paint and be shown
    bool quit_ = false;
    std::string earlierFailure_; // the first fault of a view closed before (a damaged file, a bail-out)
};

// The whole run: the window until the user ends it.
void ShowLive(const Options& options);

}  // namespace view
