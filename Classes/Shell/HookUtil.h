#pragma once

// Synthesises key presses and releases for keys held by counters, so that a
// key is pressed once however many holders press it and released when the
// first release comes. Main thread only.
class HookUtil {
public:
    // A key with its press count.
    struct KeyCounter {
        int count = 0;
        int keyCode = 0;
    };

    static HookUtil* getInstance();

    // Sets the hooked flag when it is clear (the bool form only when false).
    void hook();
    void hook(bool keep);
    // Clears the hooked flag when it is set (the bool form only when false).
    void unhook();
    void unhook(bool keep);
    bool isHooked() const { return _hooked; }

    // A press counts up from 0 only, a release down from above 0 only; each
    // change dispatches the key.
    void sendKey(KeyCounter& counter, bool pressed);
    // Dispatches a keyboard event of the code on the director's dispatcher.
    static void dispatchKey(int keyCode, bool pressed);

private:
    HookUtil() = default;

    bool _hooked = false;
};
