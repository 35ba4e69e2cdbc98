/*
 * Converts text between code pages in two hops, through a temporary UTF-16 buffer, with a small
 * heap record of the two page numbers as the descriptor.
 */
#include "iconv.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

typedef struct {
    UINT to, from;
} CodePages;

static int codePageOf(const char *name, UINT *page)
{
    if (!_stricmp(name, "UTF-8") || !_stricmp(name, "UTF8")) {
        *page = CP_UTF8;
        return 1;
    }
    char *end = NULL;
    if (!_strnicmp(name, "CP", 2)) {
        unsigned long number = strtoul(name + 2, &end, 10);
        /* Digits must follow the prefix and reach the end of the name: CP1252 gives 1252, while a
           bare CP or CP1252x is refused. */
        if (end != name + 2 && !*end && IsValidCodePage((UINT) number)) {
            *page = (UINT) number;
            return 1;
        }
    }
    return 0;
}

iconv_t iconv_open(const char *to, const char *from)
{
    CodePages *pages = malloc(sizeof *pages);
    if (!pages || !codePageOf(to, &pages->to) || !codePageOf(from, &pages->from)) {
        free(pages);
        errno = EINVAL;
        return (iconv_t) -1;
    }
    return pages;
}

size_t iconv(iconv_t cd, char **in, size_t *inLeft, char **out, size_t *outLeft)
{
    const CodePages *pages = cd;
    if (!in || !*in || !*inLeft)
        return 0;
    /* With no output buffer this call just measures, and its strict flag turns malformed input
       into a zero length, reported below as EILSEQ. */
    const int wide = MultiByteToWideChar(pages->from, MB_ERR_INVALID_CHARS, *in, (int) *inLeft, NULL, 0);
    wchar_t *text = wide > 0 ? malloc(sizeof(wchar_t) * (size_t) wide) : NULL;
    if (!text) {
        errno = EILSEQ;
        return (size_t) -1;
    }
    MultiByteToWideChar(pages->from, 0, *in, (int) *inLeft, text, wide);
    const int written = WideCharToMultiByte(pages->to, 0, text, wide, *out, (int) *outLeft, NULL, NULL);
    free(text);
    /* The caller's pointers and counts move only past this check, so after E2BIG the same input
       can be retried with more room. */
    if (written <= 0) {
        errno = GetLastError() == ERROR_INSUFFICIENT_BUFFER ? E2BIG : EILSEQ;
        return (size_t) -1;
    }
    *in += *inLeft;
    *inLeft = 0;
    *out += written;
    *outLeft -= (size_t) written;
    return 0;
}

int iconv_close(iconv_t cd)
{
    free(cd);
    return 0;
}
