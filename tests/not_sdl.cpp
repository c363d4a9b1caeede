// A library named as SDL's, without any of SDL's functions: what the program finds where an
// SDL too old for it, or another library, stands in SDL's place.
