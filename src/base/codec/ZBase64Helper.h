#pragma once

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) into and
// out of caller-supplied character buffers. Data sets use it to carry their
// raw value records as text. Static functions only; no shared state.
class ZBase64Helper
{
public:
    // The 64 digits in order, then the padding character "=" (65 characters
    // and a terminating NUL).
    static const char mBase64EncodingCharacters[66];

    // Characters for n bytes: (n + 2) / 3 x 4, without the terminating NUL.
    static unsigned int GetBase64EncodedSize(unsigned int n);
    // An upper bound of the bytes that n characters decode to: (3n + 3) / 4.
    static unsigned int GetBase64DecodedSize(unsigned int n);

    // A new[]-allocated buffer for the text of n bytes and its terminating
    // NUL, or null for 0 (or for a size that does not fit in an unsigned int).
    // The caller frees it with delete[].
    static char* AllocateEncodedBuffer(unsigned int n);

    // Writes the text and a terminating NUL; out needs GetBase64EncodedSize
    // + 1 characters. Nothing is written when out is null.
    static void Base64Encode(const unsigned char* data, unsigned int length, char* out);
    // The text of two byte runs taken as one continuous run.
    static void Base64Encode(const unsigned char* first, unsigned int firstLength,
        const unsigned char* second, unsigned int secondLength, char* out);

    // Decodes length characters and writes a NUL after the bytes; returns the
    // number of bytes written (0 when text or out is null). Only whole groups
    // of four characters are decoded: a trailing part of one to three
    // characters is ignored, so out never needs more than
    // GetBase64DecodedSize(length) + 1 bytes. Characters outside the
    // alphabet count as 0 bits.
    static unsigned int Base64Decode(const char* text, unsigned int length, unsigned char* out);

    // The 6-bit value of a digit; 64 for "="; 0 for any other character.
    static unsigned char DecodeBase64Character(char c);
};
