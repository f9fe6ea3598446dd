/** The tag of a climb: 5 is hors catégorie, 1 to 4 count down from CAT4 to CAT1, anything else has none. */
export function climbCategoryLabel(category: number | null | undefined): string | null {
  if (category === 5) return "HC";
  if (category != null && Number.isInteger(category) && category >= 1 && category <= 4) return `CAT${5 - category}`;
  return null;
}
