/* The test fixture tone.ogg: a 0.5 s, 440 Hz sine tone, mono, 22050 Hz, Ogg Vorbis,
   written to stdout. Made once with: gcc make_tone.c -lvorbisenc -lvorbis -logg -lm && ./a.out > tone.ogg */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <vorbis/vorbisenc.h>

int main(void) {
    /* Half a second of samples: 22050 / 2 = 11025 frames. */
    const int rate = 22050, frames = rate / 2;
    vorbis_info vi; vorbis_comment vc; vorbis_dsp_state vd; vorbis_block vb;
    ogg_stream_state os; ogg_page og; ogg_packet op, oc, ocode;
    vorbis_info_init(&vi);
    /* One channel, variable bitrate at quality 0.0; a nonzero result means the encoder refused the
       settings and nothing is written. */
    if (vorbis_encode_init_vbr(&vi, 1, rate, 0.0f)) return 1;
    vorbis_comment_init(&vc);
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_init(&os, 12345);
    vorbis_analysis_headerout(&vd, &vc, &op, &oc, &ocode);
    ogg_stream_packetin(&os, &op); ogg_stream_packetin(&os, &oc); ogg_stream_packetin(&os, &ocode);
    /* Flushing puts the three header packets on pages of their own before any audio page. */
    while (ogg_stream_flush(&os, &og)) { fwrite(og.header, 1, og.header_len, stdout); fwrite(og.body, 1, og.body_len, stdout); }
    float **buf = vorbis_analysis_buffer(&vd, frames);
    /* Amplitude 0.5 keeps every sample well inside -1..1. */
    for (int i = 0; i < frames; ++i) buf[0][i] = 0.5f * sinf(2.0f * 3.14159265f * 440.0f * i / rate);
    vorbis_analysis_wrote(&vd, frames);
    /* Writing zero frames marks the end of input, so the encoder drains its blocks and marks the
       last page end of stream. */
    vorbis_analysis_wrote(&vd, 0);
    int eos = 0;
    while (!eos && vorbis_analysis_blockout(&vd, &vb) == 1) {
        vorbis_analysis(&vb, NULL); vorbis_bitrate_addblock(&vb);
        while (vorbis_bitrate_flushpacket(&vd, &op)) {
            ogg_stream_packetin(&os, &op);
            /* Stops at the page carrying the end-of-stream mark. */
            while (!eos && ogg_stream_pageout(&os, &og)) {
                fwrite(og.header, 1, og.header_len, stdout); fwrite(og.body, 1, og.body_len, stdout);
                if (ogg_page_eos(&og)) eos = 1;
            }
        }
    }
    /* Writes whatever remains in the stream after the loop. */
    while (ogg_stream_flush(&os, &og)) { fwrite(og.header, 1, og.header_len, stdout); fwrite(og.body, 1, og.body_len, stdout); }
    return 0;
}
