// vireta-synth RECIPE OUTPUT: renders a sound recipe (see SoundRecipe.h) and
// writes it as Ogg Vorbis, or as WAV when OUTPUT ends in ".wav".
#include <sndfile.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "OggEncoder.h"
#include "SoundRecipe.h"

namespace {

// Writes 32-bit float WAV. The frame count is samples divided by channels because render
// interleaves them, and a failed close also counts as failure.
bool writeWav(const std::string& path, const SoundRecipe& recipe, const std::vector<float>& frames) {
    SF_INFO info{};
    info.samplerate = recipe.rate;
    info.channels = recipe.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    sf_count_t count = static_cast<sf_count_t>(frames.size() / recipe.channels);
    bool ok = sf_writef_float(file, frames.data(), count) == count;
    return sf_close(file) == 0 && ok;
}

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vireta-synth RECIPE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    SoundRecipe recipe;
    std::string error;
    // A file that cannot be opened leaves the input stream failed and is reported as "cannot read"
    // instead of a parse error.
    if (!in || !SoundRecipe::parse(text.str(), recipe, error)) {
        std::fprintf(stderr, "vireta-synth: %s: %s\n", argv[1], in ? error.c_str() : "cannot read");
        return 1;
    }
    const std::string output = argv[2];
    // Ogg output goes through a WAV beside it: "out.ogg" first writes "out.ogg.wav", encodes that,
    // and the WAV is then deleted whether or not encoding succeeded.
    const std::string wav = endsWith(output, ".wav") ? output : output + ".wav";
    if (!writeWav(wav, recipe, recipe.render())) {
        std::fprintf(stderr, "vireta-synth: cannot write %s\n", wav.c_str());
        return 1;
    }
    // A ".wav" output is the file just written, so there is nothing left to encode.
    if (wav == output) return 0;
    EncodeResult result = encodeToOgg(wav, output, 0);
    std::remove(wav.c_str());
    if (result != EncodeResult::Done) {
        std::fprintf(stderr, "vireta-synth: %s: %s\n", output.c_str(), encodeResultText(result));
        return 1;
    }
    return 0;
}
