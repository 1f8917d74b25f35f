#pragma once

// Marker type: as the second parameter of ZEvent it selects the
// one-argument event.
class ZNullTypelist
{
};
