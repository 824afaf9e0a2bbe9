"""Screenshots as pixels: a `Shot` is one capture (kept as a PNG for the failure message) and a
`Region` a rectangle of it, measured by colour count, mean colour and share of matching pixels."""

import struct
import zlib


class Shot:
    """One capture of a window or of the whole screen, from the binary PPM that `import` writes;
    kept as the PNG at `path` (for the failure message and for looking)."""

    def __init__(self, path, ppm):
        self.path = path
        # P6 header: magic, width, height, max value, each followed by one blank.
        fields, offset = [], 0
        while len(fields) < 4:
            while ppm[offset:offset + 1].isspace():
                offset += 1
            start = offset
            while not ppm[offset:offset + 1].isspace():
                offset += 1
            fields.append(ppm[start:offset])
        self.width, self.height = int(fields[1]), int(fields[2])
        self._pixels = memoryview(ppm)[offset + 1:]
        self._save_png()

    def _save_png(self):
        """Writes the pixels as an 8-bit RGB PNG (fast compression: these are looked at, not
        kept)."""
        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data
                    + struct.pack(">I", zlib.crc32(kind + data)))
        stride = self.width * 3
        raw = b"".join(b"\0" + bytes(self._pixels[y * stride:(y + 1) * stride])
                       for y in range(self.height))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(self.path, "wb") as png:
            png.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                      + chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b""))

    def region(self, x, y, width, height):
        """A rectangle in pixels; values from 0 to 1 (floats) are fractions of the shot's size."""
        def pixels(value, whole):
            return int(round(value * whole)) if isinstance(value, float) and value <= 1 else value
        left, top = pixels(x, self.width), pixels(y, self.height)
        right = min(self.width, left + pixels(width, self.width))
        bottom = min(self.height, top + pixels(height, self.height))
        return Region(self, max(0, left), max(0, top), max(0, right - left), max(0, bottom - top))

    def whole(self):
        return Region(self, 0, 0, self.width, self.height)

    def rows(self, left, top, width, height):
        stride = self.width * 3
        for y in range(top, top + height):
            start = y * stride + left * 3
            yield bytes(self._pixels[start:start + width * 3])


class Region:
    def __init__(self, shot, left, top, width, height):
        self.shot, self.left, self.top, self.width, self.height = shot, left, top, width, height

    def __repr__(self):
        return f"{self.width}x{self.height}+{self.left}+{self.top} of {self.shot.path}"

    def _sampled_rows(self):
        """The region's rows, every other row and pixel of a large region (shares and changes
        measured over a large region do not need every pixel, and Python is slow at them);
        answers (step, rows)."""
        step = 2 if self.width * self.height > 40000 else 1
        rows = self.shot.rows(self.left, self.top, self.width, self.height)
        return step, (row for y, row in enumerate(rows) if y % step == 0)

    def _colours(self):
        step, rows = self._sampled_rows()
        stride = 3 * step
        for row in rows:
            yield from zip(row[0::stride], row[1::stride], row[2::stride])

    def colours(self):
        """How many different colours the region shows (a live picture shows many)."""
        seen = set()
        for row in self.shot.rows(self.left, self.top, self.width, self.height):
            seen.update(zip(row[0::3], row[1::3], row[2::3]))
        return len(seen)

    def mean(self):
        """The mean colour as (r, g, b)."""
        totals, count = [0, 0, 0], 0
        for row in self.shot.rows(self.left, self.top, self.width, self.height):
            totals[0] += sum(row[0::3])
            totals[1] += sum(row[1::3])
            totals[2] += sum(row[2::3])
            count += len(row) // 3
        return tuple(t / count for t in totals) if count else (0, 0, 0)

    def share(self, matches):
        """The share (0 to 1) of pixels whose (r, g, b) satisfies `matches`."""
        hits = total = 0
        for colour in self._colours():
            total += 1
            hits += bool(matches(colour))
        return hits / total if total else 0.0

    def changed_share(self, other, tolerance=8):
        """The share of pixels that differ from the same place of `other` (a region of another
        shot of the same size) by more than `tolerance` in any channel."""
        changed = total = 0
        step, mine = self._sampled_rows()
        _, theirs = other._sampled_rows()
        for a, b in zip(mine, theirs):
            for i in range(0, min(len(a), len(b)), 3 * step):
                total += 1
                if (abs(a[i] - b[i]) > tolerance or abs(a[i + 1] - b[i + 1]) > tolerance
                        or abs(a[i + 2] - b[i + 2]) > tolerance):
                    changed += 1
        return changed / total if total else 0.0

    def thin_dark_lines(self, depth=3):
        """How many pixels are darker (by `depth` in red and green) than both their left and
        right, or both their upper and lower neighbours: one-pixel lines on a smooth picture,
        such as the stale rim of a shadow."""
        rows = list(self.shot.rows(max(self.left - 1, 0), max(self.top - 1, 0), self.width + 2,
                                   self.height + 2))
        count = 0
        for y in range(1, len(rows) - 1):
            up, row, down = rows[y - 1], rows[y], rows[y + 1]
            for x in range(3, len(row) - 3, 3):
                r, g = row[x], row[x + 1]
                if ((row[x - 3] - r >= depth and row[x + 3] - r >= depth
                     and row[x - 2] - g >= depth and row[x + 4] - g >= depth)
                        or (up[x] - r >= depth and down[x] - r >= depth
                            and up[x + 1] - g >= depth and down[x + 1] - g >= depth)):
                    count += 1
        return count

    def dark_share(self, limit=24):
        """The share of nearly black pixels."""
        return self.share(lambda c: max(c) <= limit)

    def bounding_box(self, matches):
        """(left, top, right, bottom) of the pixels satisfying `matches`, in region coordinates,
        or None when none does."""
        box = None
        for y, row in enumerate(self.shot.rows(self.left, self.top, self.width, self.height)):
            for x, colour in enumerate(zip(row[0::3], row[1::3], row[2::3])):
                if matches(colour):
                    if box is None:
                        box = [x, y, x, y]
                    else:
                        box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
        return tuple(box) if box else None
