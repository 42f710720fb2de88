#pragma once

// The audio output's buffering: frames per mixed block and blocks queued at
// the device. Their product over the mixer rate is the output latency.
struct OutputBuffer {
    static constexpr int kDefaultLength = 1024;
    static constexpr int kDefaultCount = 2;
    static constexpr int kMinLength = 64;
    static constexpr int kMaxLength = 8192;
    static constexpr int kMinCount = 1;
    static constexpr int kMaxCount = 8;

    unsigned length = kDefaultLength;
    int count = kDefaultCount;

    // The buffering "dsp_buffer_length" and "dsp_buffer_count" of the
    // configuration ask for, when a configuration is loaded; the defaults
    // otherwise. A value out of range is logged and its default taken.
    static OutputBuffer configured();
};
