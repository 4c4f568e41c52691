// Registration stand-ins for the FreeImage plugins this Windows build leaves out (each needs a
// library that is not built for it). FreeImage numbers its formats in registration order, so
// every left-out plugin keeps its place with its name and extensions but no reader or writer:
// FIF_JPEG stays 2, FIF_PCX 10, FIF_PNG 13 and FIF_TARGA 17, as in Debian's FreeImage, and
// FreeImage_Load on such a format fails cleanly.

#include "FreeImage.h"
#include "Plugin.h"

#define TESSORA_STAND_IN(INIT, FORMAT, DESCRIPTION, EXTENSIONS, MIME)                 \
  static const char *DLL_CALLCONV INIT##Format() { return FORMAT; }                   \
  static const char *DLL_CALLCONV INIT##Description() { return DESCRIPTION; }         \
  static const char *DLL_CALLCONV INIT##Extensions() { return EXTENSIONS; }           \
  static const char *DLL_CALLCONV INIT##Mime() { return MIME; }                       \
  void DLL_CALLCONV INIT(Plugin *plugin, int /*format_id*/) {                         \
    plugin->format_proc = INIT##Format;                                               \
    plugin->description_proc = INIT##Description;                                     \
    plugin->extension_proc = INIT##Extensions;                                        \
    plugin->mime_proc = INIT##Mime;                                                   \
  }

TESSORA_STAND_IN(InitTIFF, "TIFF", "Tagged Image File Format", "tif,tiff", "image/tiff")
TESSORA_STAND_IN(InitG3, "G3", "Raw fax format CCITT G.3", "g3", "image/fax-g3")
TESSORA_STAND_IN(InitEXR, "EXR", "ILM OpenEXR", "exr", "image/x-exr")
TESSORA_STAND_IN(InitJ2K, "J2K", "JPEG-2000 codestream", "j2k,j2c", "image/j2k")
TESSORA_STAND_IN(InitJP2, "JP2", "JPEG-2000 File Format", "jp2", "image/jp2")
TESSORA_STAND_IN(InitRAW, "RAW", "RAW camera image",
                 "3fr,arw,bay,bmq,cap,cine,cr2,crw,cs1,dc2,dcr,drf,dsc,dng,erf,fff,ia,iiq,k25,"
                 "kc2,kdc,mdc,mef,mos,mrw,nef,nrw,orf,pef,ptx,pxn,qtk,raf,raw,rdc,rw2,rwl,rwz,"
                 "sr2,srf,srw,sti,x3f",
                 "image/x-dcraw")
TESSORA_STAND_IN(InitWEBP, "WebP", "Google WebP image format", "webp", "image/webp")
TESSORA_STAND_IN(InitJXR, "JPEG-XR", "JPEG XR image format", "jxr,wdp,hdp", "image/vnd.ms-photo")
