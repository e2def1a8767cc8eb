/* Faults for the end-to-end tests, preloaded into orbprint (LD_PRELOAD):
 *   ORB_SHIM_FILE=<path> ORB_SHIM_AFTER=<n> ORB_SHIM_FAULT=eio|shrink
 *       reads of that file deliver its first n bytes, then fail with EIO, or the file is cut
 *       to n bytes (it shrinks while it is read);
 *   ORB_SHIM_SLOW_FONTS=<seconds> ORB_SHIM_MARK=<path>
 *       the first font list takes that long, and the mark file appears when it starts. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef ssize_t (*read_fn)(int, void*, size_t);
typedef void* (*font_list_fn)(void*, void*, void*);

static int names_the_file(int fd, const char* path) {
    char link[64];
    char target[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, target, sizeof target - 1);
    if (length <= 0) {
        return 0;
    }
    target[length] = '\0';
    return strcmp(target, path) == 0;
}

ssize_t read(int fd, void* buffer, size_t count) {
    static read_fn real_read;
    if (real_read == NULL) {
        real_read = (read_fn)dlsym(RTLD_NEXT, "read");
    }
    const char* path = getenv("ORB_SHIM_FILE");
    const char* after = getenv("ORB_SHIM_AFTER");
    const char* fault = getenv("ORB_SHIM_FAULT");
    if (path != NULL && after != NULL && fault != NULL && names_the_file(fd, path)) {
        const off_t limit = (off_t)atoll(after);
        const off_t at = lseek(fd, 0, SEEK_CUR);
        if (at >= limit) {
            if (strcmp(fault, "eio") == 0) {
                errno = EIO;
                return -1;
            }
            truncate(path, limit);
        } else if (at >= 0 && (off_t)count > limit - at) {
            count = (size_t)(limit - at);
        }
    }
    return real_read(fd, buffer, count);
}

void* FcFontList(void* config, void* pattern, void* objects) {
    static font_list_fn real_list;
    static int slowed;
    if (real_list == NULL) {
        real_list = (font_list_fn)dlsym(RTLD_NEXT, "FcFontList");
    }
    const char* seconds = getenv("ORB_SHIM_SLOW_FONTS");
    if (seconds != NULL && !slowed) {
        slowed = 1;
        const char* mark = getenv("ORB_SHIM_MARK");
        if (mark != NULL) {
            close(open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        }
        struct timespec wait = {atoi(seconds), 0};
        /* A signal does not end it: a slow font list runs to its end whatever comes. */
        while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
        }
    }
    return real_list(config, pattern, objects);
}
