// 16-bit stereo 44100 Hz WAV files, written as the frames come.
#pragma once
#include <cstdint>
#include <cstdio>

struct WavFile {
    std::FILE* file = nullptr;
    uint32_t frames = 0;
    uint32_t frames_in_header = 0;
};

int wav_open(WavFile* w, const char* host_path);  // 1 ok
void wav_write(WavFile* w, const int16_t* frames, int count);
// Brings the header up to the frames written, so the file reads whole even if the run ends now.
void wav_update_header(WavFile* w);
void wav_close(WavFile* w);
