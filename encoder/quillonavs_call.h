/* SPDX-License-Identifier: GPL-3.0-or-later */
/* The one call into libquillonavs.so, in plain C so both sides of the dlopen
 * read the same layout: a versioned request, a sink with a context pointer,
 * and the progress kinds and results every stage shares. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What a progress report carries. The probe's kinds are facts of the source;
 * the others are positions of running work. */
enum quillonavs_progress_kind {
  QUILLONAVS_PROBE_FILM_SPEED = -4, /* how much faster film plays at 25 fps (> 1) */
  QUILLONAVS_PROBE_HEIGHT = -3,     /* picture as shown, after its rotation */
  QUILLONAVS_PROBE_WIDTH = -2,
  QUILLONAVS_PROBE_DURATION = -1, /* seconds */
  QUILLONAVS_ENCODE_POSITION = 1, /* seconds of the source encoded */
  QUILLONAVS_AUTHOR_PERCENT = 2,  /* the authoring engine: title sets, 0-100 */
  QUILLONAVS_NAVFIX_PERCENT = 3   /* the authoring engine: navigation packs, 0-100 */
};

/* Results of quillonavs_call. */
enum quillonavs_result {
  QUILLONAVS_DONE = 0,
  QUILLONAVS_FAILED = 1,     /* the reason went to the sink */
  QUILLONAVS_STOPPED = 2,    /* the sink's progress asked to stop */
  QUILLONAVS_NO_VIDEO = 3,   /* probe: a media file without any picture */
  QUILLONAVS_UNDECODABLE = 4 /* probe: a picture no decoder here reads */
};

/* Called on the calling thread, or on one of the library's own threads while
 * the call runs (one report at a time). A negative answer asks the library to
 * stop. */
typedef int (*quillonavs_progress_fn)(void* context, int kind, double value);
/* One line of text (no line end) saying what went wrong or what was left out;
 * the last one before a failed result is its reason. Same threads as progress. */
typedef void (*quillonavs_reason_fn)(void* context, const char* line);

struct quillonavs_sink {
  void* context;                   /* handed back to both functions */
  quillonavs_progress_fn progress; /* may be null */
  quillonavs_reason_fn reason;     /* may be null */
};

/* One DVD audio stream: a source track or silence. */
struct quillonavs_audio {
  int stream;   /* the source's stream index; -1: silence */
  int channels; /* 2 or 6 */
  int kbps;     /* AC-3 rate 32-640; 0: the request's audio_kbps */
};

/* A subpicture stream: a source stream, a subtitle file whose times count
 * from the start of the source, or neither (an empty stream). */
struct quillonavs_subtitle {
  int stream;       /* >= 0, or -1 */
  const char* file; /* null or "" unless stream is -1 */
  int forced;       /* 1: every entry is forced */
};

#define QUILLONAVS_CALL_VERSION 1
#define QUILLONAVS_CALL_ENTRY "quillonavs_call"
#define QUILLONAVS_TRACKS_ENTRY "quillonavs_tracks"

/* New fields go at the end, with a new version; `size` tells the library
 * which of them the caller knows. Strings and arrays stay the caller's and
 * are read only during the call. */
struct quillonavs_request {
  uint32_t version; /* QUILLONAVS_CALL_VERSION */
  uint32_t size;    /* sizeof(struct quillonavs_request) */
  const char* source;
  const char* output; /* not read when probing */
  int probe;          /* 1: report duration, width and height (and film speed) only */

  /* Picture: the source scaled to scale_width x scale_height (-3: follows the
   * source's display shape), placed in the centre of a frame_width x
   * frame_height frame when expand is set. harddup: every frame is coded. */
  int scale_width, scale_height;
  int expand;
  int frame_width, frame_height;
  int harddup;

  int fps_num, fps_den; /* output frame rate, at most 120 */
  int sample_rate;      /* 48000, 44100 or 32000 */
  double end_seconds;   /* < 0: to the end of the source */

  int aspect_num, aspect_den; /* display aspect of the frame */
  int video_kbps;             /* average, 100-15000 */
  int video_max_kbps;         /* peak, 100-15000 */
  int video_buffer_kbit;      /* 100-10000 */
  int audio_kbps;             /* 32-640 */
  int keyint;                 /* pictures per group, 1-300 */

  const struct quillonavs_audio* audio; /* empty: the source's best track */
  int audio_count;                      /* 0-8 */
  const struct quillonavs_subtitle* subtitles;
  int subtitle_count;                     /* 0-32 */
  const struct quillonavs_subtitle* burn; /* drawn into the picture; null: none */

  int film_fast; /* PAL: film plays at 25; probing: report QUILLONAVS_PROBE_FILM_SPEED */
};

/* Probes or encodes as the request says. Returns a quillonavs_result. Any
 * thread; calls may run side by side. */
typedef int (*quillonavs_call_fn)(const struct quillonavs_request* request,
                                  const struct quillonavs_sink* sink);

/* The source's audio and subtitle tracks, one tab-separated line each (see
 * track_list.cpp). Returns the length of the whole text, or -1. */
typedef int (*quillonavs_tracks_fn)(const char* source, char* out, int size);

#ifdef __cplusplus
}
#endif
