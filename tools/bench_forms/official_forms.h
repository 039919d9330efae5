#pragma once
// The official-forms mode of bench_forms ("bench_forms official ..."): the
// form runs printing their official forms and PDF copies.

// argv[1] is "official"; the rest are the mode's arguments.
int benchOfficialForms(int argc, char** argv);

extern const char* const kOfficialUsage;
