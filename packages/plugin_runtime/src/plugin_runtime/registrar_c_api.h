/* The plugin registrar as the host hands it to a plugin library: plain C, so that a library built by
 * another compiler (mingw-w64, MSVC) can use it. Every function pointer is called on the host's platform
 * thread, except post_task, which any thread may call. */
#ifndef PLUGIN_RUNTIME_REGISTRAR_C_API_H
#define PLUGIN_RUNTIME_REGISTRAR_C_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TALVO_PLUGIN_ABI_VERSION 1u

/* Answers one incoming message. `respond` must be called exactly once; it releases the responder.
 * An empty answer (size 0) means "not implemented". */
typedef struct TalvoResponder {
    void (*respond)(struct TalvoResponder* self, const uint8_t* data, size_t size);
} TalvoResponder;

typedef void (*TalvoMessageHandler)(void* user_data, const uint8_t* message, size_t size,
                                    TalvoResponder* responder);

/* Receives the answer to a sent message; `data` is valid only during the call. */
typedef void (*TalvoReplyCallback)(void* user_data, const uint8_t* data, size_t size);

/* Called exactly once: with run != 0 to do the work, with run == 0 when the host drops the task unrun
 * (shutdown); either way the task releases its data. */
typedef void (*TalvoTask)(void* task_data, int run);

typedef struct TalvoPluginRegistrar {
    uint32_t struct_size;
    uint32_t abi_version;
    void* host;

    /* Sends a message to the host's side of `channel`. reply may be NULL. */
    void (*send)(void* host, const char* channel, const uint8_t* message, size_t size, TalvoReplyCallback reply,
                 void* reply_user_data);
    /* Sets (handler != NULL) or clears (handler == NULL) the plugin's handler of `channel`. */
    void (*set_message_handler)(void* host, const char* channel, TalvoMessageHandler handler, void* user_data);
    /* Runs the task on the platform thread, later, in the order posted. Thread-safe. */
    void (*post_task)(void* host, TalvoTask task, void* task_data);
    /* The host owns the plugin object from now on and calls destroy(plugin) at shutdown. */
    void (*set_plugin)(void* host, void* plugin, void (*destroy)(void* plugin));
} TalvoPluginRegistrar;

typedef TalvoPluginRegistrar* TalvoPluginRegistrarRef;

#ifdef __cplusplus
}
#endif

#endif
