// The windowed control's key events, and the system keys it leaves to the frame.
#include "framework/gui/WinControl_win.h"

#include "framework/gui/MessageRules.h"

// The handler may change Key; a zero Key tells DoKeyDown that the key was consumed.
void TWinControl::KeyDown(std::uint16_t& Key, TShiftState Shift) {
    if (OnKeyDown && !Going())
        OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(std::uint16_t& Key, TShiftState Shift) {
    if (OnKeyUp && !Going())
        OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
    if (OnKeyPress && !Going())
        OnKeyPress(this, Key);
}

// GetKeyState reports a key as down by setting the high bit, so a negative value means Shift or
// Control is held right now.
static TShiftState CurrentKeyShift(LPARAM keyData) {
    return KeyDataToShiftState(static_cast<std::uint32_t>(keyData), GetKeyState(VK_SHIFT) < 0,
                               GetKeyState(VK_CONTROL) < 0);
}

bool TWinControl::DoKeyDown(TMessage& Message) {
    std::uint16_t key = static_cast<std::uint16_t>(Message.WParam);
    KeyDown(key, CurrentKeyShift(Message.LParam));
    // The possibly changed key is written back, so the default processing that follows sees the
    // handler's key.
    Message.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyUp(TMessage& Message) {
    std::uint16_t key = static_cast<std::uint16_t>(Message.WParam);
    KeyUp(key, CurrentKeyShift(Message.LParam));
    Message.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyPress(TMessage& Message) {
    char key = static_cast<char>(Message.WParam);
    KeyPress(key);
    // The char goes through unsigned char, so a character above 127 does not sign-extend into
    // WParam.
    Message.WParam = static_cast<unsigned char>(key);
    return key == 0;
}

// DefWindowProcA is called directly, which bypasses the native class procedure. Without a window
// the message is not taken.
bool TWinControl::SystemKeyToFrame(TMessage& Message) {
    if (Message.Msg != WM_SYSKEYDOWN && Message.Msg != WM_SYSKEYUP && Message.Msg != WM_SYSCHAR)
        return false;
    if (handle_ == nullptr)
        return false;
    Message.Result = DefWindowProcA(handle_, Message.Msg, Message.WParam, Message.LParam);
    return true;
}
