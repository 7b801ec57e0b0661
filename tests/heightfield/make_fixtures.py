#!/usr/bin/python3
"""Height fields written by tools no one here wrote: GDAL, ImageMagick, netpbm, the OpenEXR
library, and numpy for the formats that are plain arrays. Each sample is a formula of its row and column, which the
tests compute on their own (HeightFieldFixtures.h keeps the same formulas).

    make_fixtures.py OUTPUT_FOLDER

Writes what it can; for each file it cannot make (a tool is missing) it writes a line
"NAME: REASON" into OUTPUT_FOLDER/skipped.txt.
"""
import os
import shutil
import subprocess
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
skipped = []

try:
    import numpy as np
except ImportError:
    np = None
try:
    from osgeo import gdal
    gdal.UseExceptions()
except ImportError:
    gdal = None

SIDE = 257
# Samples holding no data in the files that mark voids: (row, column).
VOIDS = [(10, 20), (100, 200), (256, 0)]


def grid(side=SIDE):
    r, c = np.mgrid[0:side, 0:side].astype(np.int64)
    return r, c


def formula(name, side=SIDE):
    r, c = grid(side)
    if name == "u8":
        return ((r * 7 + c * 3) % 256).astype(np.uint8)
    if name == "u16":
        return ((r * 251 + c * 37) % 65536).astype(np.uint16)
    if name == "u1000":
        return ((r * 251 + c * 37) % 1001).astype(np.uint16)
    if name == "s16":
        return ((r * 251 + c * 37) % 60000 - 30000).astype(np.int16)
    if name == "s32":
        return (r * 50000 + c * 7 - 6000000).astype(np.int32)
    if name == "f32":
        return ((r - 128) * 3.25 + c * 0.125).astype(np.float32)
    raise ValueError(name)


def with_voids(a, value):
    a = a.copy()
    for r, c in VOIDS:
        if r < a.shape[0] and c < a.shape[1]:
            a[r, c] = value
    return a


def skip(name, reason):
    skipped.append(f"{name}: {reason}")


GDAL_TYPES = {}
if gdal:
    GDAL_TYPES = {"u8": gdal.GDT_Byte, "u16": gdal.GDT_UInt16, "s16": gdal.GDT_Int16, "s32": gdal.GDT_Int32,
                  "f32": gdal.GDT_Float32, "f64": gdal.GDT_Float64}


def gdal_tiff(name, kind, options, nodata=None, gdal_type=None):
    if not (gdal and np is not None):
        return skip(name, "python3-gdal or python3-numpy is not installed")
    a = formula(kind)
    if nodata is not None:
        a = with_voids(a, nodata)
    ds = gdal.GetDriverByName("GTiff").Create(os.path.join(out, name), SIDE, SIDE, 1,
                                              gdal_type or GDAL_TYPES[kind], options)
    band = ds.GetRasterBand(1)
    band.WriteArray(a)
    if nodata is not None:
        band.SetNoDataValue(float(nodata))
    ds = None


def gdal_copy(name, driver, kind, side=SIDE, nodata=None, gdal_type=None, geo=None, options=None, spacing=None):
    if not (gdal and np is not None):
        return skip(name, "python3-gdal or python3-numpy is not installed")
    a = formula(kind, side)
    if nodata is not None:
        a = with_voids(a, nodata)
    mem = gdal.GetDriverByName("MEM").Create("", side, side, 1, gdal_type or GDAL_TYPES[kind])
    if geo:
        mem.SetGeoTransform(geo)
        from osgeo import osr
        srs = osr.SpatialReference()
        srs.ImportFromEPSG(4326)
        mem.SetProjection(srs.ExportToWkt())
    if spacing:
        mem.SetGeoTransform([0, spacing, 0, 0, 0, -spacing])
    band = mem.GetRasterBand(1)
    band.WriteArray(a)
    if nodata is not None:
        band.SetNoDataValue(float(nodata))
    gdal.GetDriverByName(driver).CreateCopy(os.path.join(out, name), mem, options=options or [])


def numpy_raw(name, kind, dtype, nodata=None, header=b"", rows_reversed=False):
    if np is None:
        return skip(name, "python3-numpy is not installed")
    a = formula(kind)
    if nodata is not None:
        a = with_voids(a, nodata)
    a = a.astype(dtype)
    if rows_reversed:
        a = a[::-1]
    with open(os.path.join(out, name), "wb") as f:
        f.write(header)
        f.write(a.tobytes())


def run(name, command, tool):
    if not shutil.which(command[0]):
        return skip(name, f"{tool} is not installed")
    subprocess.run(command, check=True, cwd=out)


# GeoTIFF and plain TIFF, as GDAL writes them: each sample type, compression, predictor,
# strips and tiles, both byte orders.
gdal_tiff("gdal-u8.tif", "u8", [])
gdal_tiff("gdal-u16.tif", "u16", [])
gdal_tiff("gdal-u16-lzw.tif", "u16", ["COMPRESS=LZW"])
gdal_tiff("gdal-u16-packbits.tif", "u16", ["COMPRESS=PACKBITS"])
gdal_tiff("gdal-u16-deflate-p2.tif", "u16", ["COMPRESS=DEFLATE", "PREDICTOR=2"])
gdal_tiff("gdal-u16-tiled-lzw-p2.tif", "u16", ["TILED=YES", "BLOCKXSIZE=32", "BLOCKYSIZE=32", "COMPRESS=LZW", "PREDICTOR=2"])
gdal_tiff("gdal-s16-lzw-p2-voids.tif", "s16", ["COMPRESS=LZW", "PREDICTOR=2"], nodata=-32768)
gdal_tiff("gdal-s16-big-deflate-p2.tif", "s16", ["ENDIANNESS=BIG", "COMPRESS=DEFLATE", "PREDICTOR=2"])
gdal_tiff("gdal-s32-lzw.tif", "s32", ["COMPRESS=LZW"])
gdal_tiff("gdal-f32.tif", "f32", [])
gdal_tiff("gdal-f32-tiled-deflate-p3.tif", "f32", ["TILED=YES", "BLOCKXSIZE=64", "BLOCKYSIZE=32", "COMPRESS=DEFLATE", "PREDICTOR=3"])
gdal_tiff("gdal-f32-big-tiled-lzw-p3.tif", "f32", ["ENDIANNESS=BIG", "TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=16", "COMPRESS=LZW", "PREDICTOR=3"])
if np is not None:
    gdal_tiff("gdal-f32-nan-voids.tif", "f32", ["COMPRESS=DEFLATE"], nodata=float("nan"))
gdal_tiff("gdal-f64.tif", "f32", ["COMPRESS=LZW"], gdal_type=GDAL_TYPES.get("f64"))
# Elevation models of open-data portals and the SRTM tiles, as GDAL writes them.
gdal_copy("gdal-f32-voids.asc", "AAIGrid", "f32", nodata=-9999)
gdal_copy("gdal-s32.asc", "AAIGrid", "s16", gdal_type=GDAL_TYPES.get("s32"))
gdal_copy("N46E007.hgt", "SRTMHGT", "s16", side=1201, nodata=-32768,
          geo=[7 - 0.5 / 1200, 1 / 1200, 0, 47 + 0.5 / 1200, 0, -1 / 1200])
# ENVI's raw data is a headerless grid beside a header file; renamed as terrain tools name it.
gdal_copy("gdal-envi-u16", "ENVI", "u16")
if os.path.exists(os.path.join(out, "gdal-envi-u16")):
    os.replace(os.path.join(out, "gdal-envi-u16"), os.path.join(out, "gdal-envi-u16.r16"))

# Terrain generators' own formats, as GDAL writes them: Terragen (heights quantised between the
# lowest and highest the writer is told; points 10 m apart), HF2 in tiles of 64 (the last tile one sample wide), HF2
# at its default precision of 0.01, and HFZ, gzipped. At a precision of 0.125 the f32 formula
# is stored exactly.
gdal_copy("gdal-f32.ter", "Terragen", "f32", options=["MINUSERPIXELVALUE=-416", "MAXUSERPIXELVALUE=448"],
          spacing=10)
gdal_copy("gdal-f32.hf2", "HF2", "f32", options=["VERTICAL_PRECISION=0.125", "BLOCKSIZE=64"])
gdal_copy("gdal-f32-precision.hf2", "HF2", "f32")
gdal_copy("gdal-f32.hfz", "HF2", "f32", options=["VERTICAL_PRECISION=0.125", "COMPRESS=YES"])

# Plain arrays: RAW in both byte orders, SRTM's layout at 257, PFM (rows bottom to top, the
# sign of the scale telling the byte order), a PGM of an odd maxval.
numpy_raw("numpy-u16.r16", "u16", "<u2")
numpy_raw("numpy-u16-big.raw", "u16", ">u2")
numpy_raw("numpy-u8.raw", "u8", "u1")
numpy_raw("numpy-s16.raw", "s16", "<i2")
numpy_raw("numpy-f32.r32", "f32", "<f4")
numpy_raw("numpy-f32-big.f32", "f32", ">f4")
numpy_raw("numpy-s16-voids.hgt", "s16", ">i2", nodata=-32768)
numpy_raw("numpy-f32.pfm", "f32", "<f4", header=b"Pf\n257 257\n-1.0\n", rows_reversed=True)
numpy_raw("numpy-f32-big.pfm", "f32", ">f4", header=b"Pf\n257 257\n1.0\n", rows_reversed=True)
numpy_raw("numpy-u1000.pgm", "u1000", ">u2", header=b"P5\n# maxval 1000\n257 257\n1000\n")

# ImageMagick and netpbm from grey raw samples (16-bit big-endian, 8-bit).
numpy_raw("grey16.gray", "u16", ">u2")
numpy_raw("grey8.gray", "u8", "u1")
convert = "/usr/bin/convert"  # Debian's ImageMagick, not a stand-in earlier in PATH
if np is not None and os.path.exists(convert):
    subprocess.run([convert, "-size", "257x257", "-depth", "16", "-endian", "MSB", "gray:grey16.gray", "magick-u16.pgm"], check=True, cwd=out)
    subprocess.run([convert, "-size", "257x257", "-depth", "8", "gray:grey8.gray", "magick-u8.pgm"], check=True, cwd=out)
    subprocess.run([convert, "-size", "257x257", "-depth", "16", "-endian", "MSB", "gray:grey16.gray", "-compress", "none", "magick-u16.tif"], check=True, cwd=out)
    subprocess.run([convert, "-size", "257x257", "-depth", "16", "-endian", "MSB", "gray:grey16.gray", "-compress", "zip", "magick-u16-zip.tif"], check=True, cwd=out)
else:
    for name in ("magick-u16.pgm", "magick-u8.pgm", "magick-u16.tif", "magick-u16-zip.tif"):
        skip(name, "ImageMagick (/usr/bin/convert) or python3-numpy is not installed")
if np is not None and shutil.which("rawtopgm"):
    with open(os.path.join(out, "netpbm-u16.pgm"), "wb") as f:
        subprocess.run(["rawtopgm", "-bpp", "2", "-maxval", "65535", "257", "257", "grey16.gray"], check=True, cwd=out, stdout=f)
else:
    skip("netpbm-u16.pgm", "netpbm (rawtopgm) or python3-numpy is not installed")

# Maps of other sizes than 257, for the fit: hills whose heights the tests compute at the fitted
# map's own sample positions (FixtureHills), as GDAL writes them: a terrain generator's 4097
# PNG, an elevation model's GeoTIFF that is not square, and a small PNG to enlarge.
def gdal_hills(name, driver, width, height):
    if not (gdal and np is not None):
        return skip(name, "python3-gdal or python3-numpy is not installed")
    r, c = np.mgrid[0:height, 0:width]
    x, y = c / (width - 1), r / (height - 1)
    h = 0.5 + 0.3 * np.sin(2 * np.pi * x) * np.cos(np.pi * y) + 0.1 * x * y
    mem = gdal.GetDriverByName("MEM").Create("", width, height, 1, gdal.GDT_UInt16)
    mem.GetRasterBand(1).WriteArray(np.round(h * 65535).astype(np.uint16))
    gdal.GetDriverByName(driver).CreateCopy(os.path.join(out, name), mem)


gdal_hills("gdal-hills-4097.png", "PNG", 4097, 4097)
gdal_hills("gdal-hills-1025x513.tif", "GTiff", 1025, 513)
gdal_hills("gdal-hills-65.png", "PNG", 65, 65)


# An elevation model as GDAL writes it: float metres from -20 (a lake) to about 1500, twice as
# wide as high, for the window's centred square and its options.
def gdal_terrain(name, width, height):
    if not (gdal and np is not None):
        return skip(name, "python3-gdal or python3-numpy is not installed")
    r, c = np.mgrid[0:height, 0:width]
    x, y = c / (width - 1), r / (height - 1)
    h = 740 + 760 * np.sin(3 * np.pi * x) * np.cos(2 * np.pi * y) * (0.6 + 0.4 * x)
    mem = gdal.GetDriverByName("MEM").Create("", width, height, 1, gdal.GDT_Float32)
    mem.GetRasterBand(1).WriteArray(h.astype(np.float32))
    gdal.GetDriverByName("GTiff").CreateCopy(os.path.join(out, name), mem, options=["COMPRESS=DEFLATE"])


gdal_terrain("gdal-terrain-2049x1025.tif", 2049, 1025)

# Grey in colour files and pictures of kinds that are refused, as ImageMagick writes them from
# the 8-bit formula: grey Targa files (raw and run-length, bottom-left origin as it writes them),
# an 8-bit BMP with a grey palette, an ASCII PGM (P2); a 24-bit BMP, JPEG, GIF, WebP, PSD and
# JPEG 2000 of the same samples, each to be refused by its kind; colour PNGs of equal channels.
MAGICK = [
    # ImageMagick 6 stores a Targa file's rows top first while its header says the origin is at
    # the bottom left: flipped first, the file holds the formula as the format (and the window's
    # decoder) reads it.
    ("magick-u8.tga", ["-flip", "-type", "Grayscale"]),
    ("magick-u8-rle.tga", ["-flip", "-type", "Grayscale", "-compress", "RLE"]),
    ("magick-u8.bmp", ["+dither", "-type", "Palette", "-compress", "none", "bmp3:magick-u8.bmp"]),
    ("magick-u8-rle8.bmp", ["+dither", "-type", "Palette"]),
    ("magick-u8-p2.pgm", ["-compress", "none", "magick-u8-p2.pgm"]),
    ("magick-rgb.bmp", ["-type", "TrueColor", "bmp3:magick-rgb.bmp"]),
    ("magick-u8.jpg", []),
    ("magick-u8.gif", []),
    ("magick-u8.webp", []),
    ("magick-u8.psd", []),
    ("magick-u8.jp2", []),
    ("magick-u8-rgb.png", ["-type", "TrueColor", "-define", "png:color-type=2", "magick-u8-rgb.png"]),
    ("magick-u8-rgba.png", ["-type", "TrueColorAlpha", "-define", "png:color-type=6", "magick-u8-rgba.png"]),
]
for name, options in MAGICK:
    if np is None or not os.path.exists(convert):
        skip(name, "ImageMagick (/usr/bin/convert) or python3-numpy is not installed")
        continue
    target = [] if options and options[-1].endswith(name) else [name]
    subprocess.run([convert, "-size", "257x257", "-depth", "8", "gray:grey8.gray"] + options + target,
                   check=False, cwd=out, stderr=subprocess.DEVNULL)
    if not os.path.exists(os.path.join(out, name)):
        skip(name, "this ImageMagick cannot write it")
if np is not None and os.path.exists(convert):
    subprocess.run([convert, "-size", "257x257", "-depth", "16", "-endian", "MSB", "gray:grey16.gray", "-type",
                    "TrueColor", "-define", "png:color-type=2", "PNG48:magick-u16-rgb.png"], check=True, cwd=out)
    # A colour picture: the 8-bit formula in red, its inverse in blue.
    subprocess.run([convert, "-size", "257x257", "-depth", "8", "gray:grey8.gray", "(", "+clone", "-negate", ")",
                    "(", "-clone", "0", ")", "-swap", "1,2", "-combine", "magick-colour.png"], check=True, cwd=out)
else:
    for name in ("magick-u16-rgb.png", "magick-colour.png"):
        skip(name, "ImageMagick (/usr/bin/convert) or python3-numpy is not installed")

# Grey Targa files of 16 bits and of 8 grey + 8 alpha bits, which ImageMagick does not write:
# the header is the format's 18 bytes, the samples numpy's. The 16-bit one is stored top to
# bottom and right to left, the grey-and-alpha one bottom to top.
def targa_header(image_type, bits, descriptor):
    return bytes([0, 0, image_type, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, bits, descriptor])


if np is not None:
    numpy_raw("numpy-u16.tga", "u16", "<u2", header=targa_header(3, 16, 0x20))
    a = formula("u8")[::-1]
    pairs = np.stack([a, (255 - a).astype(np.uint8)], axis=-1)
    with open(os.path.join(out, "numpy-u8-alpha.tga"), "wb") as f:
        f.write(targa_header(3, 16, 0x08))
        f.write(pairs.tobytes())
    with open(os.path.join(out, "numpy-u16-flipped.tga"), "wb") as f:
        f.write(targa_header(3, 16, 0x30))
        f.write(formula("u16")[:, ::-1].astype("<u2").tobytes())
else:
    for name in ("numpy-u16.tga", "numpy-u8-alpha.tga", "numpy-u16-flipped.tga"):
        skip(name, "python3-numpy is not installed")

# TIFF as GDAL writes grey with alpha, grey in RGB and RGBA bands, colour, the compressions
# this program does not read, BigTIFF, elevations with a scale and offset (decimetres over
# -500 m), whose real values are the f32 formula's to a decimetre, and floats within 0..1.
def gdal_bands(name, bands, options, gdal_type=None, scale=None):
    if not (gdal and np is not None):
        return skip(name, "python3-gdal or python3-numpy is not installed")
    try:
        ds = gdal.GetDriverByName("GTiff").Create(os.path.join(out, name), SIDE, SIDE, len(bands),
                                                  gdal_type or gdal.GDT_UInt16, options)
    except RuntimeError as error:
        return skip(name, f"this GDAL cannot write it ({error})")
    for i, a in enumerate(bands):
        band = ds.GetRasterBand(i + 1)
        band.WriteArray(a)
        if scale:
            band.SetScale(scale[0])
            band.SetOffset(scale[1])
    ds = None


if gdal and np is not None:
    u16, u8 = formula("u16"), formula("u8")
    gdal_bands("gdal-u16-alpha.tif", [u16, 65535 - u16], ["ALPHA=YES"])
    gdal_bands("gdal-u16-rgb.tif", [u16, u16, u16], ["PHOTOMETRIC=RGB", "COMPRESS=LZW"])
    gdal_bands("gdal-u8-rgba.tif", [u8, u8, u8, 255 - u8], ["PHOTOMETRIC=RGB", "ALPHA=YES"], gdal.GDT_Byte)
    gdal_bands("gdal-colour.tif", [u8, 255 - u8, u8], ["PHOTOMETRIC=RGB"], gdal.GDT_Byte)
    for compression in ("ZSTD", "LZMA", "LERC", "JPEG"):
        gdal_bands(f"gdal-u8-{compression.lower()}.tif", [u8], [f"COMPRESS={compression}"], gdal.GDT_Byte)
    gdal_bands("gdal-u16-bigtiff.tif", [u16], ["BIGTIFF=YES"])
    decimetres = np.round((formula("f32") + 500) * 10).astype(np.uint16)
    gdal_bands("gdal-u16-scaled.tif", [decimetres], [], scale=(0.1, -500))
    unit = (0.2 + 0.5 * formula("u8") / 255).astype(np.float32)
    gdal_bands("gdal-f32-unit.tif", [unit], [], gdal.GDT_Float32)
else:
    for name in ("gdal-u16-alpha.tif", "gdal-u16-rgb.tif", "gdal-u8-rgba.tif", "gdal-colour.tif", "gdal-u8-zstd.tif",
                 "gdal-u8-lzma.tif", "gdal-u8-lerc.tif", "gdal-u8-jpeg.tif", "gdal-u16-bigtiff.tif",
                 "gdal-u16-scaled.tif", "gdal-f32-unit.tif"):
        skip(name, "python3-gdal or python3-numpy is not installed")

# POV-Ray's own PNG output: a ramp whose linear value at column c is (c + 0.5) / 257, rendered
# with +FN (RGB, three equal channels, 8 and 16 bits) and grey (+FNg, which POV-Ray writes with
# 16 bits whatever the depth asked), gamma-encoded as POV-Ray writes by default (sRGB) and
# linear with File_Gamma=1.0.
POV_SCENE = """#version 3.7;
global_settings { assumed_gamma 1.0 }
camera { orthographic location <0.5, 0.5, -1> look_at <0.5, 0.5, 0> right <1, 0, 0> up <0, 1, 0> }
plane { z, 0 pigment { gradient x color_map { [0 rgb 0] [1 rgb 1] } } finish { ambient 1 diffuse 0 } }
"""
POV_RENDERS = [
    ("povray-rgb16.png", ["+FN16"]),
    ("povray-rgb8.png", ["+FN8"]),
    ("povray-grey16.png", ["+FN16", "Grayscale_Output=on"]),
    ("povray-rgb16-linear.png", ["+FN16", "File_Gamma=1.0"]),
    ("povray-grey16-linear.png", ["+FN16", "Grayscale_Output=on", "File_Gamma=1.0"]),
]
povray = "/usr/bin/povray"
if os.path.exists(povray):
    with open(os.path.join(out, "ramp.pov"), "w") as f:
        f.write(POV_SCENE)
    for name, options in POV_RENDERS:
        subprocess.run([povray, "+Iramp.pov", "+O" + name, "+W257", "+H257", "-A", "-D", "-V", "-GA"] + options,
                       check=False, cwd=out, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not os.path.exists(os.path.join(out, name)):
            skip(name, "POV-Ray did not render it")
else:
    for name, _ in POV_RENDERS:
        skip(name, "POV-Ray (Debian's povray) is not installed")

# OpenEXR, as the OpenEXR library writes it: make_exr.cpp built with the host's g++ over
# libopenexr-dev (its own folder, so that only the pictures lie among the fixtures).
EXR_FILES = ["exr-%s-%s.exr" % (t, c) for t in ("half", "float") for c in ("none", "rle", "zips", "zip", "piz", "pxr24")] + [
    "exr-half-noise-piz.exr", "exr-float-noise-piz.exr", "exr-uint-noise-piz.exr", "exr-uint-zip.exr",
    "exr-uint-pxr24.exr", "exr-half-tiled-piz.exr", "exr-float-tiled-zip.exr", "exr-half-tiled-rle.exr",
    "exr-float-tiled-pxr24-mipmap.exr", "exr-float-zip-decreasing.exr", "exr-half-piz-window.exr",
    "exr-rgba-grey.exr", "exr-y-a.exr", "exr-rgb-colour.exr", "exr-half-b44.exr", "exr-half-dwaa.exr"]


def make_exr():
    import tempfile
    gxx = shutil.which("g++", path="/usr/bin")
    if not gxx:
        return "the host's g++ is not installed"
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "OpenEXR"], capture_output=True, text=True)
    if flags.returncode != 0:
        return "libopenexr-dev is not installed"
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "make_exr.cpp")
    with tempfile.TemporaryDirectory() as tools:
        program = os.path.join(tools, "make_exr")
        subprocess.run([gxx, "-std=c++17", "-O1", source, "-o", program] + flags.stdout.split(), check=True)
        subprocess.run([program, out], check=True)
    return None


reason = make_exr()
if reason:
    for name in EXR_FILES:
        skip(name, reason)

with open(os.path.join(out, "skipped.txt"), "w") as f:
    f.write("".join(line + "\n" for line in skipped))
