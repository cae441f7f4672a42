#!/usr/bin/env python3
"""Writes the seed corpora in fuzzing/corpus/ (run by hand when seeds change).

read_number: the reader's table of spellings, and long texts at its limits: the
double and extended overflow thresholds, deep underflow, a text past the kept
digits, and a halfway point between two extended values (./fuzz gives that
target their first 512 bytes).
read_number_long: the long texts and more at the reader's limits, written with
runs (0xFF, the byte, its count in ASCII digits, 0xFF; fuzz_read_number_long.cpp).
format_number: 10-byte long double bit patterns (x86 extended, little-endian).
coolcalc_csv: CSV lists in either convention, after the byte that picks the run
(bit 0 the second circuit, bit 1 --decimal-comma, bits 2..4 the read size).
"""
import ctypes
import os
import shutil
import struct
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
libc = ctypes.CDLL("libc.so.6")
libc.strtold.restype = ctypes.c_longdouble
libc.strtold.argtypes = [ctypes.c_char_p, ctypes.c_void_p]


def exact_decimal(m, e):
    """The exact decimal text of m x 2^e."""
    if e >= 0:
        return str(m << e)
    digits = str(m * 5 ** -e)
    fraction = -e
    digits = digits.rjust(fraction + 1, "0")
    return digits[:-fraction] + "." + digits[-fraction:]


SPELLINGS = {
    "empty": "", "comma": "12,5", "point": "12.5", "thousand": "1000",
    "blank_thousands": "1 000", "grouped": "1,234.56", "two_points": "3.14.15",
    "two_commas": "0,5,5", "inner_minus": "12-3", "negative": "-3.5",
    "double_minus": "--3", "minus": "-", "minus_zero": "-0", "plus": "+5",
    "leading_blank": " 7", "trailing_blank": "7 ", "bare_fraction": ".5",
    "bare_point": "1.", "exponent": "1e3", "percent": "5%", "letters": "abc",
    "arabic_digit": "\u0663" "4", "blanks_then_five": " " * 300 + "5",
}

LONG_TEXTS = {
    "double_overflow": "9" * 309,
    "extended_overflow": "2" + "0" * 4932,
    "inside_extended": "1" + "0" * 4932,
    "negative_overflow": "-" + "9" * 400,
    "underflow": "0." + "0" * 400 + "1",
    "denormal": "0." + "0" * 320 + "1",
    "below_zero_cutoff": "0." + "0" * 4961 + "1",
    "past_kept_digits": "1." + "0" * 12001 + "1",
    "halfway": exact_decimal((1 << 64) + (1 << 13) + (1 << 11) + 1, -64),
    "halfway_then_one": exact_decimal((1 << 64) + (1 << 13) + (1 << 11) + 1, -64)
    + "0" * 200 + "1",
    "halfway_then_one_past_kept": exact_decimal((1 << 64) + (1 << 13) + (1 << 11) + 1, -64)
    + "0" * 12000 + "1",
    "smallest_denormal_tie": exact_decimal((1 << 64) + 1, -1139),
    "digits_among_text": "1 2,3.4-5 6e7",
}


def run(byte, count):
    """A run of fuzz_read_number_long's input: byte repeated count times (five
    count digits, so that doubling the count as a number keeps its width)."""
    return "\xff" + byte + "%05d" % count + "\xff"


def compressed(text):
    """text with its longest run of one byte (of 8 or more) written as a run."""
    best = (0, 0)
    at = 0
    while at < len(text):
        end = at
        while end < len(text) and text[end] == text[at]:
            end += 1
        if end - at > best[1] - best[0]:
            best = (at, end)
        at = end
    start, end = best
    if end - start < 8:
        return text
    return text[:start] + run(text[start], end - start) + text[end:]


def past_kept(start, digits, tail):
    """start (of the given significant digits), zeros to tail bytes past the 12000
    kept digits, the last a "1". The 100 digits before the 12000th and the tail
    are written out, so that the fuzzer changes single bytes where the reader
    looks for a sticky digit (in blocks of 64 and 16 bytes, then byte by byte)."""
    return start + run("0", 12000 - digits - 100) + "0" * (100 + tail - 1) + "1"


HALFWAY = exact_decimal((1 << 64) + (1 << 13) + (1 << 11) + 1, -64)
LONG_RUNS = {
    "double_overflow": run("9", 309),
    "extended_overflow": "2" + run("0", 4932),
    "inside_extended": "1" + run("0", 4932),
    "beyond_range_digits": run("1", 4934),
    "negative_overflow": "-" + run("9", 400),
    "underflow": "0." + run("0", 400) + "1",
    "denormal": "0." + run("0", 320) + "1",
    "extended_denormal": "0." + run("0", 4940) + "5",
    "half_least_extended_denormal": "0." + run("0", 4950) + "1823",
    "just_below_least_extended_normal": "0." + run("0", 4931) + "33621031431120935062",
    "at_zero_cutoff": "0." + run("0", 4960) + "1",
    "below_zero_cutoff": "0." + run("0", 4961) + "1",
    "past_kept_digits": past_kept("1.", 1, 3),
    "past_kept_digits_64_and_3": past_kept("1.", 1, 67),
    "kept_digits_then_text": run("7", 11900) + "7" * 100 + " " * 150 + "3",
    "blanks_among_kept_digits": "-" + run("5", 6000) + run(" ", 3000) + run("5", 6001) + "x",
    "halfway": HALFWAY,
    "halfway_then_one": HALFWAY + run("0", 200) + "1",
    "halfway_then_one_past_kept": past_kept(HALFWAY, 65, 67),
    "halfway_then_one_past_kept_16_and_5": past_kept(HALFWAY, 65, 21),
    "halfway_then_one_past_kept_128_and_2": past_kept(HALFWAY, 65, 130),
    "smallest_denormal_tie": compressed(exact_decimal((1 << 64) + 1, -1139)),
}


def extended_bits(mantissa, sign_exponent):
    return struct.pack("<QH", mantissa, sign_exponent)


def extended_of(text):
    value = libc.strtold(text.encode(), None)
    return bytes(ctypes.c_longdouble(value))[:10]


BIT_PATTERNS = {
    "zero": extended_bits(0, 0),
    "minus_zero": extended_bits(0, 0x8000),
    "inf": extended_bits(1 << 63, 0x7FFF),
    "minus_inf": extended_bits(1 << 63, 0xFFFF),
    "nan": extended_bits(3 << 62, 0x7FFF),
    "pseudo_inf": extended_bits(0, 0x7FFF),
    "unnormal": extended_bits(1 << 62, 0x3FFF),
    "pseudo_denormal": extended_bits((1 << 63) | 1, 0),
    "denorm_min": extended_bits(1, 0),
    "ldbl_min": extended_bits(1 << 63, 1),
    "ldbl_max": extended_bits((1 << 64) - 1, 0x7FFE),
}
for name, text in {
    "one": "1", "minus_one": "-1", "tenth": "0.1", "third": "0.3333333333333333333333",
    "fixed_low": "0.0001", "rounds_to_fixed_low": "9.999999999999995e-5",
    "just_below_fixed": "9.99999999999999e-5", "fixed_high": "999999999999999.4",
    "rounds_to_1e15": "999999999999999.5", "dbl_max": "1.7976931348623157e308",
    "display": "1.7667638483965014577", "tie_15th": "0.1234567890123445",
}.items():
    BIT_PATTERNS[name] = extended_of(text)


def write(folder, files):
    path = os.path.join(HERE, "corpus", folder)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    for name, content in files.items():
        data = content if isinstance(content, bytes) else content.encode()
        with open(os.path.join(path, name), "wb") as out:
            out.write(data)


write("read_number", {**SPELLINGS, **LONG_TEXTS})
write("read_number_long", {name: text.encode("latin-1") for name, text in LONG_RUNS.items()})
write("format_number", BIT_PATTERNS)

# The option byte first: 0 water, 1 second, 2 decimal comma, 4 one byte a read.
CSV_LISTS = {
    "comma": (0, "name,power,drop,group\n\"Plant, north\",1000,\"12,5\",1\nB,1000,10,all\n"),
    "semicolon": (2, "name;power;drop;group\r\n\"a;b\";1000;12,5;6\r\nc;0;0;2\r\n"),
    "tab": (1, "power\tdrop\tgroup\tnote\n1 000\t7\t3\tx\"y\n"),
    "byte_order_mark": (6, "\ufeffgroup,drop,power\r\n5,10,1000\r\n\r\n4,0,0\r\n"),
    "quoted_breaks": (4, "\"po\nwer\",power,drop,group\n\"two\r\nlines\",1,\"1e3\",\"all\"\n"),
    "faults": (1, "power,drop,group\n1000,0,1\n0,0,all\n" + "9" * 400 + ",1,2\n"),
    "bad_group": (0, "power,drop,group\n1000,10,1\n1000,10,7\n1000,10,1\n"),
    "bad_count": (2, "power;drop;group\n1;2;3;4\n"),
    "bad_quote": (0, "power,drop,group\n1000,\"10\" ,1\n"),
    "no_names": (0, "a|b|c\n1|2|3\n"),
    "second_column": (0, "power,drop,group,power\n1,2,3,4\n"),
    "empty_lines": (0, "\n\r\n\n"),
    "quoted_mark_first_name": (4, "\"\ufeffid\",power,drop,group\nx,1000,10,5\n"),
}
write("coolcalc_csv", {name: bytes([option]) + text.encode() for name, (option, text) in CSV_LISTS.items()})
