/*
 * The stand-in core as an in-process library (the core library of the mobile build's bridge).
 * Built as the shared library "libclash.so"; every function below is exported with C linkage.
 *
 * Threads: the library runs the core on one thread of its own, started by the first call.
 * Every function may be called from any thread; the work is handed to that thread.
 *
 * Memory:
 *  - Every text passed in is NUL-terminated UTF-8, borrowed for the duration of the call only;
 *    the library copies what it keeps.
 *  - Every text returned (char*) is allocated by the library and owned by the caller, who must
 *    release it with freeCString. A returned text is never NULL.
 *  - Texts the library posts to a port are borrowed for the duration of the post call; the
 *    receiver copies them.
 *
 * Ports: a port is a 64-bit number chosen by the application. The library delivers texts to it
 * through the post function given to initNativeApiBridge; nothing is delivered before that call.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Delivers one text to a port; returns false when the port is closed. Called on the library's
 * own thread. */
typedef bool (*StandinPostText)(int64_t port, const char* utf8Text);

/* What initNativeApiBridge receives: the version of this layout (1) and the post function. */
typedef struct StandinNativeApi {
    uint32_t version;
    StandinPostText post;
} StandinNativeApi;

#if defined(_WIN32)
#define STANDIN_EXPORT __declspec(dllexport)
#else
#define STANDIN_EXPORT __attribute__((visibility("default")))
#endif

/* Takes a StandinNativeApi*; the structure is copied. */
STANDIN_EXPORT void initNativeApiBridge(void* api);
/* Initialises the core in the home folder, sets the CoreState JSON, applies the
 * UpdateConfigParams JSON, and posts the apply's result text to the port: "" when applied,
 * otherwise the error. */
STANDIN_EXPORT void quickStart(const char* homeDir, const char* updateConfigParams, const char* coreState,
    int64_t port);
/* Runs one action (a request line of the action protocol without its line end) and posts the
 * whole reply object as JSON text ({"method", "data", "id"}) to the port. */
STANDIN_EXPORT void invokeAction(const char* action, int64_t port);
/* The port for the library's own requests (protect and process); the stand-in makes none. */
STANDIN_EXPORT void attachInvokePort(int64_t port);
/* The port that receives each core event as the JSON text of its AppMessage. */
STANDIN_EXPORT void attachMessagePort(int64_t port);
/* Opens the mixed port of the running configuration. */
STANDIN_EXPORT void startListener(void);
/* AndroidVpnOptions as JSON text. */
STANDIN_EXPORT char* getAndroidVpnOptions(void);
/* The stand-in runs no TUN device: returns "" (not started) and logs why. */
STANDIN_EXPORT char* startTUN(int32_t fd);
/* Records the system's DNS servers. */
STANDIN_EXPORT void updateDns(const char* dns);
/* Records that a socket is protected (nothing waits for it in the stand-in). */
STANDIN_EXPORT void setFdMap(const char* id);
/* Records the owning package of a connection (ProcessMapItem JSON). */
STANDIN_EXPORT void setProcessMap(const char* processMapItem);
/* The current profile's name from the last CoreState. */
STANDIN_EXPORT char* getCurrentProfileName(void);
/* {"up", "down"}: bytes moved in the last whole second. */
STANDIN_EXPORT char* getTraffic(void);
/* Releases a text returned by the library; NULL is ignored. */
STANDIN_EXPORT void freeCString(char* text);

#ifdef __cplusplus
}
#endif
