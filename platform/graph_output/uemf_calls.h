// libUEMF, the metafile encoder, loaded with dlopen(RTLD_LOCAL) and called
// through a table. Linked, it would put its names in the program's global
// scope, where one of them, wmf_free, is also libwmf's player's (the
// printouts' metafile player, platform/report/metafile_player.cpp): the
// player would then free its own objects with the encoder's function.
// Loaded locally, neither library sees the other's names and both load
// plainly, as the sanitizers' runtime requires (it refuses RTLD_DEEPBIND).
//
// The encoder's files call libUEMF by its own names: each name below is a
// macro that calls through the table.
#pragma once

#include <uwmf.h>

namespace graph::uemf {

#define UEMF_FUNCTIONS(X) \
  X(U_FONT_set) \
  X(U_PAIRF_set) \
  X(U_PEN_set) \
  X(U_WLOGBRUSH_set) \
  X(U_WMRELLIPSE_set) \
  X(U_WMREOF_set) \
  X(U_WMREXTTEXTOUT_set) \
  X(U_WMRHEADER_set) \
  X(U_WMRINTERSECTCLIPRECT_set) \
  X(U_WMRPOLYGON_set) \
  X(U_WMRPOLYLINE_set) \
  X(U_WMRPOLYPOLYGON_set) \
  X(U_WMRRECTANGLE_set) \
  X(U_WMRRESTOREDC_set) \
  X(U_WMRSAVEDC_set) \
  X(U_WMRSETBKCOLOR_set) \
  X(U_WMRSETBKMODE_set) \
  X(U_WMRSETPOLYFILLMODE_set) \
  X(U_WMRSETTEXTALIGN_set) \
  X(U_WMRSETTEXTCOLOR_set) \
  X(U_WMRSETWINDOWEXT_set) \
  X(U_WMRSETWINDOWORG_set) \
  X(U_WMRSTRETCHDIB_set) \
  X(bitmapinfo_set) \
  X(bitmapinfoheader_set) \
  X(colorref3_set) \
  X(wcreatebrushindirect_set) \
  X(wcreatefontindirect_set) \
  X(wcreatepenindirect_set) \
  X(wdeleteobject_set) \
  X(wmf_append) \
  X(wmf_finish) \
  X(wmf_free) \
  X(wmf_header_append) \
  X(wmf_highwater) \
  X(wmf_htable_create) \
  X(wmf_htable_free) \
  X(wmf_start) \
  X(wselectobject_set) \

struct Functions {
#define UEMF_MEMBER(name) decltype(&::name) name = nullptr;
  UEMF_FUNCTIONS(UEMF_MEMBER)
#undef UEMF_MEMBER
};

// The table, loaded at the first call; a library that cannot be loaded
// ends the program with its reason, as a missing linked library would.
const Functions& functions();

}  // namespace graph::uemf

#define U_FONT_set(...) ::graph::uemf::functions().U_FONT_set(__VA_ARGS__)
#define U_PAIRF_set(...) ::graph::uemf::functions().U_PAIRF_set(__VA_ARGS__)
#define U_PEN_set(...) ::graph::uemf::functions().U_PEN_set(__VA_ARGS__)
#define U_WLOGBRUSH_set(...) ::graph::uemf::functions().U_WLOGBRUSH_set(__VA_ARGS__)
#define U_WMRELLIPSE_set(...) ::graph::uemf::functions().U_WMRELLIPSE_set(__VA_ARGS__)
#define U_WMREOF_set(...) ::graph::uemf::functions().U_WMREOF_set(__VA_ARGS__)
#define U_WMREXTTEXTOUT_set(...) ::graph::uemf::functions().U_WMREXTTEXTOUT_set(__VA_ARGS__)
#define U_WMRHEADER_set(...) ::graph::uemf::functions().U_WMRHEADER_set(__VA_ARGS__)
#define U_WMRINTERSECTCLIPRECT_set(...) ::graph::uemf::functions().U_WMRINTERSECTCLIPRECT_set(__VA_ARGS__)
#define U_WMRPOLYGON_set(...) ::graph::uemf::functions().U_WMRPOLYGON_set(__VA_ARGS__)
#define U_WMRPOLYLINE_set(...) ::graph::uemf::functions().U_WMRPOLYLINE_set(__VA_ARGS__)
#define U_WMRPOLYPOLYGON_set(...) ::graph::uemf::functions().U_WMRPOLYPOLYGON_set(__VA_ARGS__)
#define U_WMRRECTANGLE_set(...) ::graph::uemf::functions().U_WMRRECTANGLE_set(__VA_ARGS__)
#define U_WMRRESTOREDC_set(...) ::graph::uemf::functions().U_WMRRESTOREDC_set(__VA_ARGS__)
#define U_WMRSAVEDC_set(...) ::graph::uemf::functions().U_WMRSAVEDC_set(__VA_ARGS__)
#define U_WMRSETBKCOLOR_set(...) ::graph::uemf::functions().U_WMRSETBKCOLOR_set(__VA_ARGS__)
#define U_WMRSETBKMODE_set(...) ::graph::uemf::functions().U_WMRSETBKMODE_set(__VA_ARGS__)
#define U_WMRSETPOLYFILLMODE_set(...) ::graph::uemf::functions().U_WMRSETPOLYFILLMODE_set(__VA_ARGS__)
#define U_WMRSETTEXTALIGN_set(...) ::graph::uemf::functions().U_WMRSETTEXTALIGN_set(__VA_ARGS__)
#define U_WMRSETTEXTCOLOR_set(...) ::graph::uemf::functions().U_WMRSETTEXTCOLOR_set(__VA_ARGS__)
#define U_WMRSETWINDOWEXT_set(...) ::graph::uemf::functions().U_WMRSETWINDOWEXT_set(__VA_ARGS__)
#define U_WMRSETWINDOWORG_set(...) ::graph::uemf::functions().U_WMRSETWINDOWORG_set(__VA_ARGS__)
#define U_WMRSTRETCHDIB_set(...) ::graph::uemf::functions().U_WMRSTRETCHDIB_set(__VA_ARGS__)
#define bitmapinfo_set(...) ::graph::uemf::functions().bitmapinfo_set(__VA_ARGS__)
#define bitmapinfoheader_set(...) ::graph::uemf::functions().bitmapinfoheader_set(__VA_ARGS__)
#define colorref3_set(...) ::graph::uemf::functions().colorref3_set(__VA_ARGS__)
#define wcreatebrushindirect_set(...) ::graph::uemf::functions().wcreatebrushindirect_set(__VA_ARGS__)
#define wcreatefontindirect_set(...) ::graph::uemf::functions().wcreatefontindirect_set(__VA_ARGS__)
#define wcreatepenindirect_set(...) ::graph::uemf::functions().wcreatepenindirect_set(__VA_ARGS__)
#define wdeleteobject_set(...) ::graph::uemf::functions().wdeleteobject_set(__VA_ARGS__)
#define wmf_append(...) ::graph::uemf::functions().wmf_append(__VA_ARGS__)
#define wmf_finish(...) ::graph::uemf::functions().wmf_finish(__VA_ARGS__)
#define wmf_free(...) ::graph::uemf::functions().wmf_free(__VA_ARGS__)
#define wmf_header_append(...) ::graph::uemf::functions().wmf_header_append(__VA_ARGS__)
#define wmf_highwater(...) ::graph::uemf::functions().wmf_highwater(__VA_ARGS__)
#define wmf_htable_create(...) ::graph::uemf::functions().wmf_htable_create(__VA_ARGS__)
#define wmf_htable_free(...) ::graph::uemf::functions().wmf_htable_free(__VA_ARGS__)
#define wmf_start(...) ::graph::uemf::functions().wmf_start(__VA_ARGS__)
#define wselectobject_set(...) ::graph::uemf::functions().wselectobject_set(__VA_ARGS__)
