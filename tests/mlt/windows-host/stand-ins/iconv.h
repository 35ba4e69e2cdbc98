/* The part of iconv that MLT calls on Windows, between UTF-8 and the code pages
 * Windows knows ("CP1252", "UTF-8"), over MultiByteToWideChar: Debian packages no
 * iconv library for MinGW. Each call converts its whole input. */
#ifndef PEBBLIZE_TEST_ICONV_H
#define PEBBLIZE_TEST_ICONV_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void *iconv_t;

iconv_t iconv_open(const char *to, const char *from);
size_t iconv(iconv_t cd, char **in, size_t *inLeft, char **out, size_t *outLeft);
int iconv_close(iconv_t cd);

#ifdef __cplusplus
}
#endif

#endif
