// One declaration per kind of record gives both its TypeScript type and the check that takes it in.
//
// A shape names a record's fields and what each holds. `checkRecord` applies it to a received
// value: a named number that is not a finite number, a named text that is not a string and a named
// flag that is not a boolean become absent; a list that is not an array becomes empty; a record
// that is not an object, or lacks a required field, becomes null (and is dropped from its list).
// Fields the shape does not name are carried along untouched. `Infer` gives the checked type.

/** Any JSON value. */
export type JsonValue = string | number | boolean | null | JsonValue[] | { [key: string]: JsonValue };

interface FieldBase<T, Required extends boolean> {
  /** Never set: carries the field's checked type for `Infer`. */
  readonly __type?: T;
  readonly required: Required;
}
interface NumberField<R extends boolean> extends FieldBase<number, R> {
  readonly kind: "number";
}
interface TextField<T extends string, R extends boolean> extends FieldBase<T, R> {
  readonly kind: "text";
}
interface FlagField extends FieldBase<boolean, false> {
  readonly kind: "flag";
}
interface ListField<S extends Shape, R extends boolean> extends FieldBase<Infer<S>[], R> {
  readonly kind: "list";
  readonly item: S;
}
interface RecordField<S extends Shape, R extends boolean> extends FieldBase<Infer<S>, R> {
  readonly kind: "record";
  readonly shape: S;
}
/** Carried as received, unchecked; `T` says what the sender means it to be. */
interface AnyField<T, R extends boolean> extends FieldBase<T, R> {
  readonly kind: "any";
}

export type Field =
  | NumberField<boolean>
  | TextField<string, boolean>
  | FlagField
  | ListField<Shape, boolean>
  | RecordField<Shape, boolean>
  | AnyField<unknown, boolean>;

export type Shape = { readonly [name: string]: Field };

type Flatten<T> = { [K in keyof T]: T[K] };
type FieldType<F> = F extends FieldBase<infer T, boolean> ? T : never;
type RequiredNames<S extends Shape> = { [K in keyof S]: S[K]["required"] extends true ? K : never }[keyof S];
type OptionalNames<S extends Shape> = Exclude<keyof S, RequiredNames<S>>;

/** The type of a record that passed `checkRecord(value, shape)`. An optional field may be absent or null. */
export type Infer<S extends Shape> = Flatten<
  { [K in RequiredNames<S>]: FieldType<S[K]> } & { [K in OptionalNames<S>]?: FieldType<S[K]> | null }
>;

/** Field kinds: plain ones are optional, `.required` ones drop the record when missing. */
export const field = {
  number: { kind: "number", required: false } as NumberField<false>,
  text: { kind: "text", required: false } as TextField<string, false>,
  flag: { kind: "flag", required: false } as FlagField,
  required: {
    number: { kind: "number", required: true } as NumberField<true>,
    text: { kind: "text", required: true } as TextField<string, true>,
  },
  /** A text whose known values are `T`; any other string passes too. */
  textOf: <T extends string>() => ({ kind: "text", required: false }) as TextField<T | (string & {}), false>,
  /** A list that may be absent or null ("not sent"); not an array: empty. */
  list: <S extends Shape>(item: S) => ({ kind: "list", item, required: false }) as ListField<S, false>,
  /** A list the record always has: empty when absent. */
  listAlways: <S extends Shape>(item: S) => ({ kind: "list", item, required: true }) as ListField<S, true>,
  record: <S extends Shape>(shape: S) => ({ kind: "record", shape, required: false }) as RecordField<S, false>,
  requiredRecord: <S extends Shape>(shape: S) => ({ kind: "record", shape, required: true }) as RecordField<S, true>,
  any: <T = JsonValue>() => ({ kind: "any", required: false }) as AnyField<T, false>,
  requiredAny: <T>() => ({ kind: "any", required: true }) as AnyField<T, true>,
  /** A field that must hold exactly `value` (a message's `type`). */
  tag: <T extends string>(value: T) => ({ kind: "text", required: true, value }) as TextField<T, true> & { value: T },
} as const;

export type Fields = Record<string, unknown>;

export function isFields(value: unknown): value is Fields {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export function isFiniteNumber(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

function isRequired(f: Field): boolean {
  return (f as FieldBase<unknown, boolean>).required;
}

function passes(f: Field, value: unknown): boolean {
  switch (f.kind) {
    case "number":
      return isFiniteNumber(value);
    case "text":
      return typeof value === "string" && (!("value" in f) || f.value === value);
    case "flag":
      return typeof value === "boolean";
    default:
      return true;
  }
}

/** The list with its items checked, or the same list when every item passed as it was. */
export function checkList<S extends Shape>(list: unknown[], shape: S): Infer<S>[] {
  let out: unknown[] | null = null;
  list.forEach((item, i) => {
    const checked = checkRecord(item, shape);
    if (checked !== null && checked === item && out === null) return;
    out ??= list.slice(0, i);
    if (checked !== null) out.push(checked);
  });
  return (out ?? list) as Infer<S>[];
}

/**
 * The record with its named fields checked (the same object when all passed), or null when it is
 * not an object or lacks a required field.
 */
export function checkRecord<S extends Shape>(value: unknown, shape: S): Infer<S> | null {
  if (!isFields(value)) return null;
  let out: Fields | null = null;
  const put = (key: string, next: unknown) => {
    out ??= { ...value };
    if (next === undefined) delete out[key];
    else out[key] = next;
  };
  for (const [key, f] of Object.entries(shape)) {
    const received = value[key];
    if (f.kind === "list") {
      if (received == null && !f.required) continue;
      const checked = Array.isArray(received) ? checkList(received, f.item) : [];
      if (checked !== received) put(key, checked);
    } else if (f.kind === "record") {
      if (received == null) continue;
      const checked = checkRecord(received, f.shape);
      if (checked !== received) put(key, checked);
    } else if (received != null && !passes(f, received)) {
      put(key, undefined);
    }
  }
  const checked: Fields = out ?? value;
  const complete = Object.entries(shape).every(
    ([key, f]: [string, Field]) => !isRequired(f) || f.kind === "list" || checked[key] != null,
  );
  return complete ? (checked as Infer<S>) : null;
}
