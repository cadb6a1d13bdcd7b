// Fuel is bought by the hectolitre (the quantity of a fuel purchase line) and counted in
// stock and sold by the litre.
#pragma once

#include "kernel/Amount.h"

// Litres in one hectolitre. The schema's triggers that move the tanks' and the fuels'
// stocks at a fuel purchase line (FDET_H) multiply by the same factor, written there as 100.
inline constexpr Amount LitresPerHectolitre = 100;

// A quantity in hectolitres as litres, its decimals kept.
inline Amount LitresOfHectolitres(Amount hectolitres)
{
    return hectolitres * LitresPerHectolitre;
}
