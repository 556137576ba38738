// Writes a short sine tone as an Ogg Vorbis file. Used once to make the OGG
// fixtures under tests/data/audio (the game's own clips are generated from
// JSON and need no encoder). Not part of the build: it needs libvorbis-dev.
//
//   g++ -std=c++20 -O2 tools/audio/make_test_ogg.cpp -o /tmp/make_test_ogg -lvorbisenc -lvorbis -logg
//   /tmp/make_test_ogg tests/data/audio/tone_half_second.ogg 440 0.5 22050 1
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s OUT.ogg FREQUENCY SECONDS RATE CHANNELS\n", argv[0]);
        return 2;
    }
    const char* out = argv[1];
    const double freq = std::atof(argv[2]);
    const double seconds = std::atof(argv[3]);
    const long rate = std::atol(argv[4]);
    const int channels = std::atoi(argv[5]);
    if (freq <= 0 || seconds <= 0 || rate < 8000 || channels < 1 || channels > 2) {
        std::fprintf(stderr, "bad arguments\n");
        return 2;
    }
    std::FILE* f = std::fopen(out, "wb");
    if (!f) {
        std::perror(out);
        return 1;
    }

    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.1f) != 0) {
        std::fprintf(stderr, "encoder refused the settings\n");
        return 1;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);  // fixed serial: the fixture is the same every time it is made

    ogg_packet header, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0) {
        std::fwrite(og.header, 1, og.header_len, f);
        std::fwrite(og.body, 1, og.body_len, f);
    }

    const long total = static_cast<long>(seconds * rate);
    long done = 0;
    bool eos = false;
    while (!eos) {
        const long n = std::min(1024L, total - done);
        if (n <= 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (long i = 0; i < n; ++i) {
                const float s = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * freq * double(done + i) / double(rate)));
                for (int c = 0; c < channels; ++c) buf[c][i] = s;
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og) != 0) {
                    std::fwrite(og.header, 1, og.header_len, f);
                    std::fwrite(og.body, 1, og.body_len, f);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    std::fclose(f);
    return 0;
}
