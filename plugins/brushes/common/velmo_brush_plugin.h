/*
 * velmo_brush_plugin.h -- the boundary between the Velmo host and a
 * brush-import plug-in.
 *
 * A plug-in is a shared library that exports exactly five C functions
 * (ordinals 1 to 5 on Windows, in the order declared below).  The host:
 *
 *   1. calls VelmoPluginGetInfo, then VelmoPluginInit with its VelmoHost,
 *      then VelmoPluginGetTable(7);
 *   2. per import, calls table->import_file with a UTF-8 path, walks the
 *      returned handle with slots 3 to 8, and frees it with table->release;
 *   3. calls VelmoPluginShutdown last.
 *
 * Every slot also works without VelmoPluginInit; only the host log
 * depends on it.  The host calls a plug-in from one thread at a time.
 *
 * Only plain records, C strings, 32-bit integers and function pointers
 * cross this boundary.  All records are little-endian, x86-64 layout.
 * This header is plain C (C11) and C++.
 */
#ifndef VELMO_BRUSH_PLUGIN_H
#define VELMO_BRUSH_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes.  No other values are ever returned. */
#define VELMO_OK 0              /* success */
#define VELMO_ERR_INVALID_ARG 2 /* null required pointer, or index out of range */
#define VELMO_ERR_NOT_FOUND                         \
    3 /* nothing to deliver: unreadable file, empty \
         container, or no tip/texture image */
#define VELMO_ERR_FORMAT                         \
    5 /* not a file this plug-in reads, does not \
         parse, or needed more memory than it could have */
#define VELMO_ERR_BUFFER                           \
    7 /* destination buffer missing, without pixel \
         memory, or of the wrong width or height */

/* The function table version this header describes. */
#define VELMO_TABLE_VERSION 7

/* BrushKind, stored in VelmoBrushParams.kind. */
#define VELMO_KIND_PEN 0u
#define VELMO_KIND_BRUSH 1u
#define VELMO_KIND_MARKER 2u
#define VELMO_KIND_ERASER 3u
#define VELMO_KIND_AIRBRUSH 4u

/*
 * VelmoBrushParams: one brush, 992 bytes, no padding.
 *
 * A float field holding -1.0 means "the source did not say; use Velmo's
 * default".  The host owns every copy it receives through get_params;
 * the plug-in's own copy lives inside its result handle until release.
 */
typedef struct VelmoBrushParams {
    uint32_t struct_size;         /* 992; on get_params the caller's size S
                                     is exchanged here (see get_params) */
    char name[128];               /* UTF-8, NUL-terminated, <= 127 bytes */
    uint32_t kind;                /* VELMO_KIND_* */
    float size;                   /* tip diameter in pixels */
    float hardness;               /* edge hardness, 0 soft .. 1 hard */
    float opacity;                /* 0 .. 1 */
    float flow;                   /* paint density, 0 .. 1 */
    float spacing;                /* dab distance as a fraction of size */
    float size_curve[16][2];      /* pressure -> size factor, (x, y) pairs */
    uint32_t size_curve_count;    /* valid points in size_curve, 0 .. 16 */
    float opacity_curve[16][2];   /* pressure -> opacity, (x, y) pairs */
    uint32_t opacity_curve_count; /* valid points in opacity_curve, 0 .. 16 */
    float scatter;                /* throw-off relative to size; 0 = none */
    float size_jitter;            /* random size variation, 0 .. 1 */
    float angle_jitter;           /* random rotation, 0 .. 1 */
    float roundness;              /* tip aspect ratio; 1 = round */
    float angle;                  /* tip angle in degrees */
    uint32_t follow_stroke;       /* 1 when the tip turns with the stroke */
    float texture_strength;       /* 0 .. 1; 0 switches the texture off */
    float texture_scale;          /* 1 = the texture's own size */
    float blend;                  /* colour blending, 0 .. 1 */
    float dilution;               /* paint dilution, 0 .. 1 */
    float persistence;            /* colour persistence, 0 .. 1 */
    float airbrush_rate;          /* as the source gives it; kind 4 only */
    int32_t reserved;             /* always -1 */
    uint32_t has_tip;             /* 1 when the tip plane holds an image */
    uint32_t has_texture;         /* 1 when the texture plane holds an image */
    char notes[512];              /* what did not come over: UTF-8 lines
                                     joined by line feeds, NUL-terminated,
                                     <= 511 bytes */
} VelmoBrushParams;

/*
 * The host's interface.  The host owns it and keeps it alive from
 * VelmoPluginInit to VelmoPluginShutdown.  A plug-in touches only `log`.
 */
typedef struct VelmoHost {
    void* host_reserved0; /* not touched by plug-ins */
    void* host_reserved1; /* not touched by plug-ins */
    void* host_reserved2; /* not touched by plug-ins */
    /* Reports an item that a multi-item file skipped.  plugin_id is the
       plug-in's VelmoPluginInfo.id; message is UTF-8, NUL-terminated and
       owned by the plug-in, valid only during the call.  May be null. */
    void (*log)(const char* plugin_id, const char* message);
} VelmoHost;

/*
 * A destination for tip or texture pixels.  The host owns it and its
 * pixel memory.  The plug-in writes 4 bytes per pixel (R, G, B, A, all
 * equal to the grey value) and nothing between rows.
 */
typedef struct VelmoImageBuffer {
    uint8_t* data;  /* first byte of row 0; host-owned */
    int32_t width;  /* must equal the plane's width */
    int32_t height; /* must equal the plane's height */
    int32_t stride; /* bytes from one row to the next, >= 4 * width */
} VelmoImageBuffer;

/* An import result: owned by the plug-in from import_file until release.
   Several may be alive at once; each is independent of later imports. */
typedef struct VelmoImportResult* VelmoImportHandle;

/*
 * The version-7 function table: static and read-only, returned by
 * address, valid while the library is loaded.
 */
typedef struct VelmoBrushImportTable {
    uint64_t table_size; /* always 80 */

    /* Slot 1: static "ext;ext;..." list, lower case, without dots. */
    const char* (*extensions)(void);

    /* Slot 2: imports the file at the UTF-8 `path`.  On VELMO_OK, *out
       holds a new handle; on failure *out is null and
       VelmoPluginLastError() says why.  A null argument gives
       VELMO_ERR_INVALID_ARG and writes nothing. */
    int32_t (*import_file)(const char* path, VelmoImportHandle* out);

    /* Slot 3: number of brushes; 0 for a null handle. */
    int32_t (*brush_count)(VelmoImportHandle handle);

    /* Slot 4: copies brush `index` into host memory.  The destination's
       first u32 is the caller's size S: S = 0 receives 992 bytes and 992
       in struct_size; 0 < S < 992 receives the first S bytes; S >= 992
       receives 992 bytes; S itself is written back in both cases. */
    int32_t (*get_params)(VelmoImportHandle handle, int32_t index, VelmoBrushParams* dst);

    /* Slot 5: tip size; either out-pointer may be null.  VELMO_ERR_NOT_FOUND
       (out-values untouched) when the brush has no tip image. */
    int32_t (*tip_size)(VelmoImportHandle handle, int32_t index, int32_t* width, int32_t* height);

    /* Slot 6: copies the tip into `buffer` as RGBA (see VelmoImageBuffer). */
    int32_t (*copy_tip)(VelmoImportHandle handle, int32_t index, const VelmoImageBuffer* buffer);

    /* Slot 7: as slot 5, for the texture plane. */
    int32_t (*texture_size)(VelmoImportHandle handle, int32_t index, int32_t* width, int32_t* height);

    /* Slot 8: as slot 6, for the texture plane. */
    int32_t (*copy_texture)(VelmoImportHandle handle, int32_t index, const VelmoImageBuffer* buffer);

    /* Slot 9: frees the handle and everything in it; null does nothing.
       The handle must not be used afterwards. */
    void (*release)(VelmoImportHandle handle);
} VelmoBrushImportTable;

/* The plug-in's description: static, read-only, 40 bytes, valid while the
   library is loaded.  The three texts are static too. */
typedef struct VelmoPluginInfo {
    uint32_t info_size;     /* 40 */
    uint32_t word1;         /* fixed per plug-in; read by the host only */
    uint32_t table_version; /* 7 */
    uint32_t reserved;      /* 0 */
    const char* id;         /* reverse-dotted id, also the log's first argument */
    const char* display_name;
    const char* version;
} VelmoPluginInfo;

/* The five exports, ordinals 1 to 5. */
#if defined(_WIN32)
#define VELMO_PLUGIN_EXPORT
#else
#define VELMO_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

VELMO_PLUGIN_EXPORT const VelmoPluginInfo* VelmoPluginGetInfo(void);
/* The table for version 7; null for any other version. */
VELMO_PLUGIN_EXPORT const VelmoBrushImportTable* VelmoPluginGetTable(int32_t version);
/* Stores `host` (may be null) and returns VELMO_OK; never fails. */
VELMO_PLUGIN_EXPORT int32_t VelmoPluginInit(const VelmoHost* host);
/* The last import's failure text; never null, "" after a success.  Owned
   by the plug-in, valid until the next import_file. */
VELMO_PLUGIN_EXPORT const char* VelmoPluginLastError(void);
/* Forgets the host.  Live handles and the error text stay valid. */
VELMO_PLUGIN_EXPORT void VelmoPluginShutdown(void);

/* The layout is binary interface: check every size and offset. */
#if defined(__cplusplus)
#define VELMO_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define VELMO_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

VELMO_STATIC_ASSERT(sizeof(float) == 4, "f32");
VELMO_STATIC_ASSERT(sizeof(void*) == 8, "x86-64 layout");
VELMO_STATIC_ASSERT(sizeof(VelmoBrushParams) == 992, "record size");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, struct_size) == 0, "struct_size");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, name) == 4, "name");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, kind) == 132, "kind");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, size) == 136, "size");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, hardness) == 140, "hardness");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, opacity) == 144, "opacity");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, flow) == 148, "flow");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, spacing) == 152, "spacing");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, size_curve) == 156, "size_curve");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, size_curve_count) == 284, "size_curve_count");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, opacity_curve) == 288, "opacity_curve");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, opacity_curve_count) == 416, "opacity_curve_count");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, scatter) == 420, "scatter");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, size_jitter) == 424, "size_jitter");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, angle_jitter) == 428, "angle_jitter");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, roundness) == 432, "roundness");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, angle) == 436, "angle");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, follow_stroke) == 440, "follow_stroke");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, texture_strength) == 444, "texture_strength");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, texture_scale) == 448, "texture_scale");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, blend) == 452, "blend");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, dilution) == 456, "dilution");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, persistence) == 460, "persistence");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, airbrush_rate) == 464, "airbrush_rate");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, reserved) == 468, "reserved");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, has_tip) == 472, "has_tip");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, has_texture) == 476, "has_texture");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushParams, notes) == 480, "notes");

VELMO_STATIC_ASSERT(offsetof(VelmoHost, log) == 24, "log is the fourth member");

VELMO_STATIC_ASSERT(sizeof(VelmoBrushImportTable) == 80, "table size");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushImportTable, extensions) == 8, "slot 1");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushImportTable, import_file) == 16, "slot 2");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushImportTable, brush_count) == 24, "slot 3");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushImportTable, get_params) == 32, "slot 4");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushImportTable, tip_size) == 40, "slot 5");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushImportTable, copy_tip) == 48, "slot 6");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushImportTable, texture_size) == 56, "slot 7");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushImportTable, copy_texture) == 64, "slot 8");
VELMO_STATIC_ASSERT(offsetof(VelmoBrushImportTable, release) == 72, "slot 9");

VELMO_STATIC_ASSERT(sizeof(VelmoPluginInfo) == 40, "info size");
VELMO_STATIC_ASSERT(offsetof(VelmoPluginInfo, word1) == 4, "word1");
VELMO_STATIC_ASSERT(offsetof(VelmoPluginInfo, table_version) == 8, "table_version");
VELMO_STATIC_ASSERT(offsetof(VelmoPluginInfo, reserved) == 12, "reserved");
VELMO_STATIC_ASSERT(offsetof(VelmoPluginInfo, id) == 16, "id");
VELMO_STATIC_ASSERT(offsetof(VelmoPluginInfo, display_name) == 24, "display_name");
VELMO_STATIC_ASSERT(offsetof(VelmoPluginInfo, version) == 32, "version");

VELMO_STATIC_ASSERT(offsetof(VelmoImageBuffer, data) == 0, "data");
VELMO_STATIC_ASSERT(offsetof(VelmoImageBuffer, width) == 8, "width");
VELMO_STATIC_ASSERT(offsetof(VelmoImageBuffer, height) == 12, "height");
VELMO_STATIC_ASSERT(offsetof(VelmoImageBuffer, stride) == 16, "stride");

#ifdef __cplusplus
}
#endif

#endif /* VELMO_BRUSH_PLUGIN_H */
