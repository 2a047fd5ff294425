#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// A host's request for a new object. Only the first word, the NUL-terminated
// name of the requested type, is read by a plug-in; a host may keep more
// fields after it.
typedef struct CreateRequest {
    const char* typeName;
} CreateRequest;

#ifdef __cplusplus
}
#endif
