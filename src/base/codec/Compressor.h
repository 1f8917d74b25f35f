#pragma once

// A block codec between an uncompressed picture layout and its compressed
// byte stream. Both operations return the byte count of what they produce;
// a null destination only measures it.
class Compressor
{
public:
    virtual ~Compressor() = default;

    virtual unsigned long CompressData(const unsigned char* source, unsigned char* destination) = 0;
    virtual unsigned long ExpandData(
        unsigned long sourceSize, const unsigned char* source, unsigned char* destination)
        = 0;
};
