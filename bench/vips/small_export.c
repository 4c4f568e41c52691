/* The reference of Target/export_small_vs_libvips: what `tessora export`
 * does to each picture at its defaults, done with libvips on one thread:
 * load, a box shrink of the whole picture to 32 x 32, nearest enlargements by
 * 2, 4, 8 and 16, and the five PNG writes with libvips' defaults.
 * Usage: tessora_vips_small_export [--all-filters] OUTPUT_FOLDER PICTURE...
 * --all-filters writes PNG rows with libpng's choice among all five filters,
 * as FreeImage does (the files tessora writes), instead of no filter.
 * A benchmark's tool only: the program never links libvips. */

#include <stdio.h>
#include <string.h>

#include <vips/vips.h>

enum { target_size = 32, enlargements = 4, path_bytes = 4096 };

/* The file's name without its folder and extension, as tessora names outputs. */
static void stem_of(const char* path, char* stem, size_t size) {
    const char* name = strrchr(path, '/');
    name = name == NULL ? path : name + 1;
    snprintf(stem, size, "%s", name);
    char* dot = strrchr(stem, '.');
    if (dot != NULL) *dot = '\0';
}

static int export_picture(const char* picture, const char* folder, VipsForeignPngFilter filter) {
    VipsImage* in = vips_image_new_from_file(picture, "access", VIPS_ACCESS_SEQUENTIAL, NULL);
    if (in == NULL) return -1;
    const double across = (double)vips_image_get_width(in) / target_size;
    const double down = (double)vips_image_get_height(in) / target_size;
    VipsImage* outputs[1 + enlargements] = {NULL};
    VipsImage* shrunk = NULL;
    int failed = vips_shrink(in, &shrunk, across, down, NULL);
    /* Made once, in memory, for the five writes (the picture is read once). */
    if (failed == 0) {
        outputs[0] = vips_image_copy_memory(shrunk);
        failed = outputs[0] == NULL;
    }
    if (shrunk != NULL) g_object_unref(shrunk);
    for (int i = 1; i <= enlargements && failed == 0; ++i) {
        failed = vips_zoom(outputs[0], &outputs[i], 1 << i, 1 << i, NULL);
    }
    char stem[path_bytes];
    stem_of(picture, stem, sizeof stem);
    for (int i = 0; i <= enlargements && failed == 0; ++i) {
        char path[2 * path_bytes];
        snprintf(path, sizeof path, "%s/%s_%d.png", folder, stem, 1 << i);
        failed = vips_pngsave(outputs[i], path, "filter", filter, NULL);
    }
    for (int i = 0; i <= enlargements; ++i) {
        if (outputs[i] != NULL) g_object_unref(outputs[i]);
    }
    g_object_unref(in);
    return failed;
}

int main(int argc, char** argv) {
    if (VIPS_INIT(argv[0]) != 0) vips_error_exit(NULL);
    int first = 1;
    VipsForeignPngFilter filter = VIPS_FOREIGN_PNG_FILTER_NONE;
    if (argc > 1 && strcmp(argv[1], "--all-filters") == 0) {
        filter = VIPS_FOREIGN_PNG_FILTER_ALL;
        first = 2;
    }
    if (argc < first + 2) {
        fprintf(stderr, "usage: %s [--all-filters] OUTPUT_FOLDER PICTURE...\n", argv[0]);
        return 2;
    }
    /* One process, one core: two processes use two. */
    vips_concurrency_set(1);
    vips_cache_set_max(0);
    int failures = 0;
    for (int i = first + 1; i < argc; ++i) {
        if (export_picture(argv[i], argv[first], filter) != 0) {
            fprintf(stderr, "%s: %s\n", argv[i], vips_error_buffer());
            vips_error_clear();
            ++failures;
        }
    }
    vips_shutdown();
    return failures == 0 ? 0 : 1;
}
