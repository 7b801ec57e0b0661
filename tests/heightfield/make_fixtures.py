#!/usr/bin/python3
"""Height fields written by tools no one here wrote: GDAL, ImageMagick, netpbm, and numpy for
the formats that are plain arrays. Each sample is a formula of its row and column, which the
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

with open(os.path.join(out, "skipped.txt"), "w") as f:
    f.write("".join(line + "\n" for line in skipped))
