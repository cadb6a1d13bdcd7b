// Found in place of the program's clock by the station's rules: a rule dates what it writes
// with the day and the time its caller hands over, in a Stamp or as values.
#error "The station's rules read no clock: the day and the time come from the caller (rules/Stamp.h)."
