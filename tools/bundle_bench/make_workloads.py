# Makes the workloads of README's import-against-floor figures in the folder
# given (default /tmp/brush-workloads): Krita_4's presets repacked 1000 and
# 2000 times, Krita_4 with 400 MiB of members no preset names, one of its
# presets with a 5 MB zTXt, and a 4096 x 4096 24-bit BMP.
#
#   python3 tools/bundle_bench/make_workloads.py [FOLDER]
import os, random, re, struct, sys, zipfile, zlib

SRC = '/usr/share/krita/bundles/Krita_4_Default_Resources.bundle'
OUT = sys.argv[1] if len(sys.argv) > 1 else '/tmp/brush-workloads'
src = zipfile.ZipFile(SRC)
infos = src.infolist()
presets = [i for i in infos if i.filename.startswith('paintoppresets/') and i.filename.endswith('.kpp')]
others = [i for i in infos if not i.filename.startswith('paintoppresets/')]

def repack(count):
    path = f'{OUT}/repack_{count}.bundle'
    with zipfile.ZipFile(path, 'w') as z:
        for info in others:
            z.writestr(zipfile.ZipInfo(info.filename, info.date_time), src.read(info), compress_type=info.compress_type)
        for n in range(count):
            info = presets[n % len(presets)]
            name = f'paintoppresets/{n:04d}_' + info.filename.split('/', 1)[1]
            z.writestr(zipfile.ZipInfo(name, info.date_time), src.read(info), compress_type=info.compress_type)
    print(path, os.path.getsize(path))

def padded():
    # Krita_4 as it is, then 400 stored members of 1 MiB of random bytes
    # under gradients/, which no preset names, before the directory.
    path = f'{OUT}/padded_400.bundle'
    random.seed(7)
    with zipfile.ZipFile(path, 'w') as z:
        for info in infos:
            z.writestr(zipfile.ZipInfo(info.filename, info.date_time), src.read(info), compress_type=info.compress_type)
        for n in range(400):
            z.writestr(zipfile.ZipInfo(f'gradients/pad_{n:03d}.bin'), random.randbytes(1 << 20))
    print(path, os.path.getsize(path))

def chunks(png):
    at = 8
    while at + 12 <= len(png):
        n, = struct.unpack('>I', png[at:at + 4])
        yield png[at + 4:at + 8], png[at + 8:at + 8 + n]
        at += 12 + n

def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

def big_text_preset():
    # An automatic-tip preset without texture, its text grown by a Base64
    # blob of random bytes in a setting the import never reads.
    for info in presets:
        png = src.read(info)
        text = next(zlib.decompress(d[8:]).decode() for k, d in chunks(png) if k == b'zTXt' and d.startswith(b'preset\0'))
        if 'type="auto_brush"' in text and re.search(r'Texture/Pattern/Enabled"[^>]*><!\[CDATA\[false', text):
            break
    random.seed(13)
    blob = __import__('base64').b64encode(random.randbytes(4_950_000)).decode()
    text = text.replace('</Preset>', f'<param name="Blob" type="string"><![CDATA[{blob}]]></param>\n</Preset>')
    out = png[:8]
    for kind, data in chunks(png):
        if kind == b'zTXt' and data.startswith(b'preset\0'):
            data = b'preset\0\0' + zlib.compress(text.encode(), 9)
            ztxt = len(data)
        out += chunk(kind, data)
    path = f'{OUT}/big_text.kpp'
    open(path, 'wb').write(out)
    print(path, info.filename, 'text', len(text), 'zTXt', ztxt)

def bmp():
    width = height = 4096
    pixels = bytearray(random.randbytes(width * height * 3))
    header = b'BM' + struct.pack('<IHHI', 54 + len(pixels), 0, 0, 54)
    header += struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    path = f'{OUT}/big.bmp'
    open(path, 'wb').write(header + pixels)
    print(path, os.path.getsize(path))

os.makedirs(OUT, exist_ok=True)
repack(1000)
repack(2000)
padded()
big_text_preset()
bmp()
